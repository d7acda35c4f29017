// One Java VM per test program, started on first use with the given class
// path and the JNI checks on (-Xcheck:jni makes misuse of JNI fatal), and
// handed to the game's bridge. The VM lives until the process ends.
#pragma once

#include <jni.h>

#include <cstdlib>
#include <string>

#include "JniBridge.h"

inline JNIEnv* startEmbeddedJvm(const std::string& classPath) {
    static JavaVM* vm = nullptr;
    static JNIEnv* env = nullptr;
    if (vm) return env;
    std::string classPathOption = "-Djava.class.path=" + classPath;
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>(classPathOption.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        vm = nullptr;
        env = nullptr;
        return nullptr;
    }
    JniBridge::attachJavaVM(vm);
    return env;
}

// The UTF-16 text of a Java string ("" for null).
inline std::u16string javaText(JNIEnv* env, jstring s) {
    if (!s) return u"";
    const jchar* chars = env->GetStringChars(s, nullptr);
    std::u16string text(reinterpret_cast<const char16_t*>(chars), env->GetStringLength(s));
    env->ReleaseStringChars(s, chars);
    return text;
}
