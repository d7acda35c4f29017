// A menu item shown by up to three nodes: the normal image, the image while
// pressed and the image while disabled (the last two optional; the normal
// image stands in for a missing one). The images become children of the item
// with their anchor at the bottom left and their position at (0, 0); the
// item's content size is the normal image's. Callers may move the images
// afterwards (for example to centre a smaller pressed image).
//
// A null normal image gives an empty item of size zero that logs once.
#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const Callback& callback);
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                  const Callback& callback);

    const char* getTypeName() const override { return "MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

private:
    void replaceImage(Node*& slot, Node* image);
    // Shows exactly one image for the current state.
    void updateImagesVisibility();

    Node* _normalImage = nullptr;    // children of this item
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

}  // namespace engine
