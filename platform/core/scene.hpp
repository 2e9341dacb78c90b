#pragma once
// Scenes and the scene manager. A scene is built by a registered builder function; loading one
// takes effect at the start of the next frame and destroys the previous scene's objects, except
// those kept with DontDestroyOnLoad.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class GameObject;
class Scene;
class Transform;
void DontDestroyOnLoad(GameObject& object);

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // Root objects in the order they became roots.
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    friend class SceneManager;
    friend void DontDestroyOnLoad(GameObject&);
    void AddRoot(GameObject& go) { roots_.push_back(&go); }
    void RemoveRoot(GameObject& go);

    std::string name_;
    int buildIndex_;
    std::vector<GameObject*> roots_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Adds a scene to the build list; the first one registered has index 0.
    static void Register(std::string name, Builder builder);
    // Requests a load at the start of the next frame. False (and an error line) for an unknown scene.
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    static Scene& GetActiveScene();
    static int sceneCountInBuildSettings();
    // Empty for an index outside the build list.
    static std::string GetSceneNameByIndex(int buildIndex);
    static int GetBuildIndexByName(std::string_view name);
    static bool loadPending();
};

// Named builders for everything the game creates from a template at run time.
class Templates {
public:
    using Builder = std::function<GameObject&(Transform* parent)>;
    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    // Builds the template (Awake and OnEnable run once it is whole), or logs and returns null for an
    // unknown name.
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
};

}  // namespace fs
