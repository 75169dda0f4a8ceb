#pragma once

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/host/HostBackend.hpp"

namespace lumi::jni {

// The JNIEnv of the calling thread. A thread the JVM does not know is attached (as a daemon, so
// the JVM never waits for it, under `threadName`) and detached when it exits. Null when the JVM
// refuses.
JNIEnv* currentEnv(JavaVM* vm, const char* threadName);

// Host static methods called through a real JVM. Each call looks the method up by class, name and
// JNI signature; a method that is missing, or whose signature does not fit the arguments, is
// skipped (logged once) and a Java exception it throws is described and cleared. Either way the
// call counts as failed, so a boolean method answers false.
class JniHostBackend : public HostBackend {
  public:
    struct Stats {
        uint64_t calls = 0;    // reached the Java method
        uint64_t skipped = 0;  // not found, or arguments that do not fit the signature
        uint64_t threw = 0;    // the Java method threw
    };

    // The activity's static method that opens a URL and answers whether it did. A host without it
    // refuses every URL.
    static constexpr const char* kOpenUrlMethod = "openURL";
    static constexpr const char* kOpenUrlSignature = "(Ljava/lang/String;)Z";

    // `activity` is a global reference to the activity class, looked up on a Java thread: FindClass
    // on a natively attached thread sees only the system class loader. The backend does not own
    // it.
    JniHostBackend(JavaVM* vm, jclass activity, std::string activityName);
    ~JniHostBackend() override;

    bool openURL(const std::string& url) override;
    bool callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature,
                              const std::vector<HostArg>& args) override;
    std::optional<bool> callStaticBooleanMethod(const std::string& className,
                                                const std::string& method,
                                                const std::string& signature,
                                                const std::vector<HostArg>& args) override;

    Stats stats() const;

  private:
    enum class Returns { Void, Boolean };

    // The call's boolean answer (false for void methods), or nothing when it failed.
    std::optional<bool> call(Returns returns, const std::string& className,
                             const std::string& method, const std::string& signature,
                             const std::vector<HostArg>& args);
    jclass findClass(JNIEnv* env, const std::string& className);
    jmethodID findMethod(JNIEnv* env, jclass cls, const std::string& className,
                         const std::string& method, const std::string& signature);
    bool skip(const std::string& key, const std::string& why);

    JavaVM* const vm_;
    const jclass activity_;
    const std::string activityName_;

    std::mutex mutex_;
    // Global references to classes other than the activity, found on first use.
    std::map<std::string, jclass> classes_;
    // Null for a method that is not there: it is not looked up again.
    std::map<std::string, jmethodID> methods_;
    std::set<std::string> reported_;

    std::atomic<uint64_t> calls_{0};
    std::atomic<uint64_t> skipped_{0};
    std::atomic<uint64_t> threw_{0};
};

}  // namespace lumi::jni
