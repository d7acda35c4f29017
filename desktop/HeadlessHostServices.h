// The host services of a headless run: analytics lines go to the save
// folder as on the desktop, but no browser is ever started; an address the
// desktop would open is only logged.
#pragma once

#include <string>

#include "engine/platform/HostServices.h"

namespace host {

class HeadlessHostServices : public engine::DesktopHostServices {
public:
    using engine::DesktopHostServices::DesktopHostServices;
    bool openURL(const std::string& url) override;
};

}  // namespace host
