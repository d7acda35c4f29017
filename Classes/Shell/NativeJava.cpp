/*
 * Each call picks its route when made: the static Java method if JNI is compiled in and a VM is
 * attached, otherwise HostServices, never both.
 */
#include "NativeJava.h"

#include <string>

#include "engine/platform/HostServices.h"

#ifdef BRAMBLEWAY_HAVE_JNI
#include "JniBridge.h"
#endif

NativeJava* NativeJava::m_instance = nullptr;

NativeJava* NativeJava::getInstance() {
    if (!m_instance) m_instance = new NativeJava();
    return m_instance;
}

namespace {
// A std::string must not be built from a null pointer, so null is replaced before either route
// sees it.
std::string text(const char* s) { return s ? s : ""; }
}  // namespace

void NativeJava::openURL(const char* url) {
#ifdef BRAMBLEWAY_HAVE_JNI
    // Asked on every call, so calls made before a VM is attached still reach HostServices.
    if (JniBridge::getJavaVM()) {
        JniBridge::callStaticVoidMethod(kHostClass, kOpenUrlMethod, kOpenUrlSignature, {text(url)});
        return;
    }
#endif
    engine::HostServices::getInstance()->openURL(text(url));
}

void NativeJava::analytics(const char* category, const char* label) {
#ifdef BRAMBLEWAY_HAVE_JNI
    if (JniBridge::getJavaVM()) {
        JniBridge::callStaticVoidMethod(kHostClass, kAnalyticsMethod, kAnalyticsSignature,
                                        {text(category), text(label)});
        return;
    }
#endif
    engine::HostServices::getInstance()->analytics(text(category), text(label));
}
