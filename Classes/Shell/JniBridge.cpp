#include "JniBridge.h"

#ifdef BRAMBLEWAY_HAVE_JNI

#include "engine/base/Log.h"

namespace {

JavaVM* attachedVM = nullptr;

JNIEnv* currentEnv() {
    if (!attachedVM) return nullptr;
    void* env = nullptr;
    jint status = attachedVM->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        status = attachedVM->AttachCurrentThread(&env, nullptr);
    }
    if (status != JNI_OK || !env) {
        engine::log("JniBridge: no JNI environment for this thread (%d)", static_cast<int>(status));
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

// Clears a pending Java exception; answers whether there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// One code point from a UTF-8 text, starting at i (advanced past it). A
// malformed sequence gives one U+FFFD per maximal invalid part, as Unicode
// recommends: bytes that can never start a character, overlong forms and
// surrogates are refused at the first byte that shows them.
char32_t decodeOne(const std::string& s, size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    const unsigned char lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        const unsigned char next = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
        const unsigned char lo = k == 0 ? low : 0x80;
        const unsigned char hi = k == 0 ? high : 0xBF;
        if (i >= s.size() || next < lo || next > hi) return kReplacement;
        cp = (cp << 6) | (next & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

void JniBridge::attachJavaVM(JavaVM* vm) { attachedVM = vm; }

JavaVM* JniBridge::getJavaVM() { return attachedVM; }

std::u16string JniBridge::toUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = decodeOne(utf8, i);
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

jstring JniBridge::newPlatformString(JNIEnv* env, const std::string& utf8) {
    // NewStringUTF expects Java's modified UTF-8, which differs for NUL and
    // for characters beyond U+FFFF; building from UTF-16 avoids both traps.
    const std::u16string units = toUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 unit");
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env)) return nullptr;
    return result;
}

bool JniBridge::callStaticVoidMethod(const char* classPath, const char* method, const char* signature,
                                     const std::vector<std::string>& arguments) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    if (clearException(env)) engine::log("JniBridge: cleared an exception left pending before the call");

    // Each lookup failure leaves a Java exception pending: clear it first.
    jclass hostClass = env->FindClass(classPath);
    const bool classMissing = clearException(env) || !hostClass;
    if (classMissing) {
        if (hostClass) env->DeleteLocalRef(hostClass);
        return false;
    }
    jmethodID id = env->GetStaticMethodID(hostClass, method, signature);
    const bool methodMissing = clearException(env) || !id;
    if (methodMissing) {
        env->DeleteLocalRef(hostClass);
        return false;
    }

    std::vector<jvalue> values(arguments.size());
    std::vector<jstring> strings;
    strings.reserve(arguments.size());
    bool ready = true;
    for (size_t i = 0; i < arguments.size() && ready; ++i) {
        jstring s = newPlatformString(env, arguments[i]);
        ready = s != nullptr;
        if (ready) {
            strings.push_back(s);
            values[i].l = s;
        }
    }
    bool ok = false;
    if (ready) {
        env->CallStaticVoidMethodA(hostClass, id, values.data());
        ok = !clearException(env);
        if (!ok) engine::log("JniBridge: %s.%s threw; ignored", classPath, method);
    }
    for (jstring s : strings) env->DeleteLocalRef(s);
    env->DeleteLocalRef(hostClass);
    return ok;
}

// Called by the Java VM when the host loads the game's native library: from
// here on the bridge calls into the host activity.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JniBridge::attachJavaVM(vm);
    return JNI_VERSION_1_6;
}

#endif  // BRAMBLEWAY_HAVE_JNI
