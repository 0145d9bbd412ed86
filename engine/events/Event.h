#pragma once
#include <string>

namespace engine {

class Node;

// What a listener is told about the event it handles.
class Event {
public:
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased, Custom };

    explicit Event(Kind k) : kind_(k) {}
    Kind getKind() const { return kind_; }
    // The node of the listener now being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    void* getUserData() const { return userData_; }
    void setUserData(void* d) { userData_ = d; }

private:
    Kind kind_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
    std::string name_;
    void* userData_ = nullptr;
};

}  // namespace engine
