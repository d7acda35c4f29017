// The game's one door to the host: opening an address and reporting
// analytics events, and whether the captions are in English.
//
// On a phone the host is the Java activity "halvekin/brambleway/AppActivity",
// reached through JNI once a Java VM is attached (JniBridge::attachJavaVM);
// otherwise the installed engine::HostServices answer. The game never waits
// for these calls and never hears back from them; a host that cannot answer
// turns them into no-ops.
//
// One instance per process (getInstance), created on first use, never deleted.
#pragma once

class NativeJava {
public:
    static NativeJava* getInstance();

    // The captions are in English; fixed when the instance is created.
    virtual bool getEN() { return m_EN; }

    // Null texts are sent as empty ones.
    void openURL(const char* url);
    static void analytics(const char* category, const char* label);

    // The host's class and its two static methods.
    static constexpr const char* kHostClass = "halvekin/brambleway/AppActivity";
    static constexpr const char* kOpenUrlMethod = "nativeOpenUrl";
    static constexpr const char* kOpenUrlSignature = "(Ljava/lang/String;)V";
    static constexpr const char* kAnalyticsMethod = "nativeAnalytics";
    static constexpr const char* kAnalyticsSignature = "(Ljava/lang/String;Ljava/lang/String;)V";

protected:
    NativeJava() = default;
    virtual ~NativeJava() = default;

private:
    static NativeJava* m_instance;
    bool m_EN = true;
};
