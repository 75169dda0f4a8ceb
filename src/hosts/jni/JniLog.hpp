#pragma once

#include <jni.h>

namespace lumi::jni {

// The host activity's `static void log(int level, String tag, String text)` (on a phone:
// android.util.Log, whose priorities the levels are: 3 debug, 5 warning, 6 error) gets the game's
// warnings and errors, and its debug lines while the host asks for them. Installed on a Java
// thread (the activity's class loader); a host without the method keeps the console and the
// trace only.
constexpr jint kHostLogDebug = 3;
constexpr jint kHostLogWarning = 5;
constexpr jint kHostLogError = 6;

void installHostLog(JavaVM* vm, jclass activity);
void removeHostLog();
void setHostDebugLog(bool on);

}  // namespace lumi::jni
