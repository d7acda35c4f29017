/*
 * Logs the address and answers whether isOpenableAddress accepts it, but opens nothing in either
 * case.
 */
#include "HeadlessHostServices.h"

#include "engine/base/Log.h"

namespace host {

bool HeadlessHostServices::openURL(const std::string& url) {
    bool openable = isOpenableAddress(url);
    engine::log("headless: %s address not opened: %s", openable ? "an" : "a refused", url.c_str());
    return openable;
}

}  // namespace host
