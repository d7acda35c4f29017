/*
 * Keeps one process-wide pointer to the application constructed last.
 */
#include "engine/base/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* sInstance = nullptr;
}

Application::Application() {
    if (sInstance) log("Application: a second application replaces the first");
    sInstance = this;
}

Application::~Application() {
    // A replaced application that is destroyed later must not clear its successor's pointer.
    if (sInstance == this) sInstance = nullptr;
}

Application* Application::getInstance() { return sInstance; }

}  // namespace engine
