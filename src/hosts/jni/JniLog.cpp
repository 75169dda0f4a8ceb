/*
 * Forwards log lines to a static Java method of the host activity. Installing resolves the method
 * once and registers a sink, which turns each line into Java strings and makes the call on the
 * logging thread. The debug switch is a flag read per line, so it can change before or after
 * installing.
 */
#include "hosts/jni/JniLog.hpp"

#include <atomic>
#include <string>

#include "hosts/jni/JniHostBackend.hpp"
#include "hosts/jni/JniStrings.hpp"
#include "platform/core/Log.hpp"

namespace lumi::jni {

namespace {

std::atomic<bool> debugLines{false};

jint hostLevel(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return kHostLogDebug;
        case LogLevel::Warning:
            return kHostLogWarning;
        case LogLevel::Error:
            return kHostLogError;
    }
    return kHostLogError;
}

}  // namespace

// The sink keeps `activity` for calls from other threads, so it must be a global reference,
// deleted only after removeHostLog.
void installHostLog(JavaVM* vm, jclass activity) {
    JNIEnv* env = currentEnv(vm, "lumi-log");
    if (!env || !activity) return;
    jmethodID method =
        env->GetStaticMethodID(activity, "log", "(ILjava/lang/String;Ljava/lang/String;)V");
    if (!method) {
        env->ExceptionClear();
        log("jni", "the host activity has no log(int, String, String): the log stays in the trace");
        return;
    }
    setLogSink([vm, activity, method](LogLevel level, std::string_view tag, std::string_view text) {
        if (level == LogLevel::Debug && !debugLines) return;
        // Any thread may log, the decoding workers too; the JVM attaches them once.
        JNIEnv* env = currentEnv(vm, "lumi-log");
        if (!env) return;
        jstring javaTag = newString(env, tag);
        jstring javaText = javaTag ? newString(env, text) : nullptr;
        if (javaText)
            env->CallStaticVoidMethod(activity, method, hostLevel(level), javaTag, javaText);
        // A pending exception would make this thread's next JNI calls invalid.
        if (env->ExceptionCheck()) env->ExceptionClear();
        // A natively attached thread frees local references only on detaching, so they would pile
        // up with every line.
        if (javaText) env->DeleteLocalRef(javaText);
        if (javaTag) env->DeleteLocalRef(javaTag);
    });
}

void removeHostLog() {
    setLogSink(nullptr);
}

void setHostDebugLog(bool on) {
    debugLines = on;
}

}  // namespace lumi::jni
