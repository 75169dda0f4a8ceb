#pragma once

namespace lumi {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Menu = 15,
    Enter = 35,
    Space = 59,
};

// The event a listener is handed; stopping it keeps it from the listeners behind.
class Event {
  public:
    enum class Type { Touch, Keyboard };

    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    Type type_;
    bool stopped_ = false;
};

}  // namespace lumi
