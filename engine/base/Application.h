// The game's application object: the hooks a backend calls at launch and when
// the app goes to the background or comes back. Exactly one exists at a time;
// constructing it makes it the instance, destroying it clears the instance.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null when none has been constructed.
    static Application* getInstance();

    // Set up the view and run the first scene; false aborts the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
