/*
 * Calls static Java methods by name from any native thread and turns failures into an empty
 * optional. The public calls funnel into `call`, which checks the signature text against the
 * arguments, gets the thread's JNIEnv, resolves class and method, converts the arguments, then
 * invokes. Lookups are kept in maps shared by the calling threads under one mutex, which is not
 * held during lookups or the Java call. The counters are atomics outside that mutex.
 */
#include "hosts/jni/JniHostBackend.hpp"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts/jni/JniStrings.hpp"
#include "platform/core/Log.hpp"

namespace lumi::jni {

namespace {

// Held as a thread_local by `currentEnv`, so its destructor runs as the thread exits. Only a
// thread attached there is armed; one the JVM already knew must stay attached.
class Detacher {
  public:
    void arm(JavaVM* vm) { vm_ = vm; }
    ~Detacher() {
        if (vm_) vm_->DetachCurrentThread();
    }

  private:
    JavaVM* vm_ = nullptr;
};

// The JNI type descriptor each kind of HostArg is passed as.
std::string_view descriptorOf(const HostArg& arg) {
    struct Visitor {
        std::string_view operator()(const std::string&) const { return "Ljava/lang/String;"; }
        std::string_view operator()(int32_t) const { return "I"; }
        std::string_view operator()(float) const { return "F"; }
        std::string_view operator()(bool) const { return "Z"; }
    };
    return std::visit(Visitor{}, arg);
}

// Reads one field descriptor from the front of `sig`; empty when malformed.
std::string_view takeDescriptor(std::string_view& sig) {
    // Array brackets belong to the descriptor: from "[[I)Z" this takes "[[I" and leaves ")Z".
    size_t length = 0;
    while (length < sig.size() && sig[length] == '[')
        ++length;
    if (length == sig.size()) return {};
    char c = sig[length];
    if (c == 'L') {
        size_t end = sig.find(';', length);
        // A class name without its ';' or with nothing before it ("L;") is malformed.
        if (end == std::string_view::npos || end == length + 1) return {};
        length = end + 1;
    } else if (std::string_view("ZBCSIJFD").find(c) != std::string_view::npos) {
        length += 1;
    } else {
        // Covers 'V' and ')' as well, neither of which can be a parameter.
        return {};
    }
    std::string_view descriptor = sig.substr(0, length);
    sig.remove_prefix(length);
    return descriptor;
}

// Whether `signature` is "(params)R" with params matching `args` one for one and R the return
// descriptor asked for. Calling through JNI with arguments of other types is undefined, so this is
// checked before any lookup.
bool fits(std::string_view signature, const std::vector<HostArg>& args, char returns) {
    if (signature.empty() || signature.front() != '(') return false;
    signature.remove_prefix(1);
    for (const HostArg& arg : args) {
        // With too few parameters the front is ')', which reads as empty and so matches no
        // argument.
        if (takeDescriptor(signature) != descriptorOf(arg)) return false;
    }
    // Surplus parameters stop here: "(II)V" with one int leaves "I)V".
    if (signature.empty() || signature.front() != ')') return false;
    signature.remove_prefix(1);
    return signature.size() == 1 && signature.front() == returns;
}

}  // namespace

JNIEnv* currentEnv(JavaVM* vm, const char* threadName) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; an unsupported version cannot.
    if (status != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(threadName), nullptr};
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        log("jni", std::string("the JVM refused to attach thread ") + threadName);
        return nullptr;
    }
    // Constructed on the first attach of each thread. Later calls on that thread return at JNI_OK
    // above.
    thread_local Detacher detacher;
    detacher.arm(vm);
    return env;
}

JniHostBackend::JniHostBackend(JavaVM* vm, jclass activity, std::string activityName)
    : vm_(vm), activity_(activity), activityName_(std::move(activityName)) {}

JniHostBackend::~JniHostBackend() {
    // Returning early avoids attaching a thread just to delete nothing. The activity's reference
    // is never in this map, so it is left to its owner.
    if (classes_.empty()) return;
    JNIEnv* env = currentEnv(vm_, "lumi-host");
    if (!env) return;
    for (auto& [name, cls] : classes_)
        env->DeleteGlobalRef(cls);
}

bool JniHostBackend::openURL(const std::string& url) {
    return call(Returns::Boolean, activityName_, kOpenUrlMethod, kOpenUrlSignature, {url})
        .value_or(false);
}

bool JniHostBackend::callStaticVoidMethod(const std::string& className, const std::string& method,
                                          const std::string& signature,
                                          const std::vector<HostArg>& args) {
    // A successful void call yields an engaged optional holding false, so success is
    // `has_value()`, not the value.
    return call(Returns::Void, className, method, signature, args).has_value();
}

std::optional<bool> JniHostBackend::callStaticBooleanMethod(const std::string& className,
                                                            const std::string& method,
                                                            const std::string& signature,
                                                            const std::vector<HostArg>& args) {
    return call(Returns::Boolean, className, method, signature, args);
}

// Three separate loads: while calls run on other threads, the numbers may not belong to one
// instant.
JniHostBackend::Stats JniHostBackend::stats() const {
    return {calls_.load(), skipped_.load(), threw_.load()};
}

// Counts every skip but logs only the first for a key, whatever the reason of later ones. The log
// call is made after the lock is released.
bool JniHostBackend::skip(const std::string& key, const std::string& why) {
    ++skipped_;
    bool first;
    {
        std::lock_guard lock(mutex_);
        first = reported_.insert(key).second;
    }
    if (first) log("jni", why + "; calls to it are skipped");
    return false;
}

std::optional<bool> JniHostBackend::call(Returns returns, const std::string& className,
                                         const std::string& method, const std::string& signature,
                                         const std::vector<HostArg>& args) {
    // The signature is part of the key, so overloads are counted and reported apart.
    const std::string key = className + "." + method + signature;
    // Comes first because the variadic-free `A` calls below trust `id` to describe the jvalue
    // array exactly.
    if (!fits(signature, args, returns == Returns::Void ? 'V' : 'Z')) {
        skip(key, "host method " + key + ": the signature does not fit a " +
                      (returns == Returns::Void ? "void" : "boolean") + " call with " +
                      std::to_string(args.size()) + " argument(s)");
        return std::nullopt;
    }
    JNIEnv* env = currentEnv(vm_, "lumi-host");
    if (!env) {
        skip(key, "host method " + key + ": no JVM for this thread");
        return std::nullopt;
    }
    jclass cls = findClass(env, className);
    if (!cls) {
        skip(key, "host class " + className + " not found");
        return std::nullopt;
    }
    jmethodID id = findMethod(env, cls, className, method, signature);
    if (!id) {
        skip(key, "host method " + key + " not found");
        return std::nullopt;
    }

    std::vector<jvalue> values(args.size());
    std::vector<jstring> strings;
    for (size_t i = 0; i < args.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&args[i])) {
            jstring s = newString(env, *text);
            if (!s) {
                // A natively attached thread has no Java frame whose return would free local
                // references, so those made so far are deleted by hand. This failure counts in
                // `threw_` but not in `calls_`.
                for (jstring made : strings)
                    env->DeleteLocalRef(made);
                ++threw_;
                return std::nullopt;
            }
            strings.push_back(s);
            values[i].l = s;
        } else if (const auto* number = std::get_if<int32_t>(&args[i])) {
            values[i].i = *number;
        } else if (const auto* real = std::get_if<float>(&args[i])) {
            values[i].f = *real;
        } else {
            values[i].z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE;
        }
    }

    // Counted before the invocation, so a call that throws is in both `calls_` and `threw_`.
    ++calls_;
    bool answer = false;
    if (returns == Returns::Void) {
        env->CallStaticVoidMethodA(cls, id, values.data());
    } else {
        answer = env->CallStaticBooleanMethodA(cls, id, values.data()) == JNI_TRUE;
    }
    // With an exception pending, most JNI functions may not be called and `answer` means nothing,
    // so it is cleared before anything else.
    bool threw = env->ExceptionCheck() == JNI_TRUE;
    if (threw) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    for (jstring s : strings)
        env->DeleteLocalRef(s);
    if (threw) {
        ++threw_;
        log("jni", "host method " + key + " threw; the call counts as failed");
        return std::nullopt;
    }
    return answer;
}

jclass JniHostBackend::findClass(JNIEnv* env, const std::string& className) {
    if (className == activityName_) return activity_;
    {
        std::lock_guard lock(mutex_);
        if (auto it = classes_.find(className); it != classes_.end()) return it->second;
    }
    // Looked up without the lock, so two threads may search for the same class at once. A missing
    // class is not remembered and is searched for again next time.
    jclass local = env->FindClass(toModifiedUtf8(className).c_str());
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    // A local reference is valid only on this thread; the map serves all of them.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    std::lock_guard lock(mutex_);
    // If another thread stored the class first, its reference wins and the duplicate is deleted.
    auto [it, added] = classes_.emplace(className, global);
    if (!added) env->DeleteGlobalRef(global);
    return it->second;
}

jmethodID JniHostBackend::findMethod(JNIEnv* env, jclass cls, const std::string& className,
                                     const std::string& method, const std::string& signature) {
    const std::string key = className + "." + method + signature;
    {
        std::lock_guard lock(mutex_);
        if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    }
    jmethodID id = env->GetStaticMethodID(cls, toModifiedUtf8(method).c_str(),
                                          toModifiedUtf8(signature).c_str());
    // A failed lookup leaves a Java exception pending, which would break the next JNI call.
    if (!id) env->ExceptionClear();
    std::lock_guard lock(mutex_);
    // Threads racing here found the same method, so keeping the first entry is enough.
    methods_.emplace(key, id);
    return id;
}

}  // namespace lumi::jni
