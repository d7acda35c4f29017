// Calls into the Java host through JNI, for NativeJava. Compiled only when the
// JDK's jni.h is available (BRAMBLEWAY_HAVE_JNI).
//
// Every call looks up the class and the static method afresh, converts the
// texts, calls, and deletes every local reference it made. A class or method
// that cannot be found, or a Java exception thrown by the method, is cleared
// and the call does nothing more: the game goes on.
//
// The VM is attached by JNI_OnLoad when the host loads the game's library,
// or by attachJavaVM. Main thread only; the thread is attached to the VM
// when it is not yet.
#pragma once

#ifdef BRAMBLEWAY_HAVE_JNI

#include <jni.h>

#include <string>
#include <vector>

class JniBridge {
public:
    // The VM the calls go to; null detaches the game from Java.
    static void attachJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // Calls a static void method of classPath ("a/b/C") whose parameters are
    // all java.lang.String, one per argument. Answers true when the method
    // was found and returned without throwing.
    static bool callStaticVoidMethod(const char* classPath, const char* method, const char* signature,
                                     const std::vector<std::string>& arguments);

    // A Java string holding the UTF-8 text (malformed bytes become U+FFFD;
    // characters beyond U+FFFF become surrogate pairs), or null when out of memory.
    static jstring newPlatformString(JNIEnv* env, const std::string& utf8);
    // The UTF-16 units of a UTF-8 text, as Java stores it.
    static std::u16string toUtf16(const std::string& utf8);
};

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved);

#endif  // BRAMBLEWAY_HAVE_JNI
