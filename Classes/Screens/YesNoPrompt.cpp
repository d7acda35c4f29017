/*
 * Lays out a yes/no board and turns its two buttons into a single answer. InitWith prepares the
 * layer and stores what the question is about, AddContent places the pictures and wires the
 * buttons, and the callbacks hand the answer to the subclass through Accepted or Declined before
 * closing.
 */
#include "YesNoPrompt.h"

#include "AudioManager.h"

namespace {
constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
}  // namespace

bool YesNoPrompt::InitWith(engine::Node* parent, int kind, int packet) {
    if (!init()) return false;
    setParentScene(parent);
    setBuyType(kind);
    setIDPacket(packet);
    return true;
}

YesNoPrompt::Buttons YesNoPrompt::AddContent(float titleScaleY, const std::string& messageFrame,
                                             const std::string& yesFrame) {
    AddBoard(1.5f, 1.0f, kZBoard);
    Place("ConfirmTitle.png", 0.7f, 0.85f, 0.6f, titleScaleY);
    Place(messageFrame, 0.7f, 0.6f, 0.6f, 0.8f);
    Buttons buttons;
    buttons.yes = AddButton(yesFrame, 0.48f, 0.3f, 0.7f, 1.0f, [this](engine::Ref* s) { ConfirmYesCallBack(s); });
    buttons.no = AddButton("Popup_No.png", 0.88f, 0.3f, 0.7f, 1.0f, [this](engine::Ref* s) { ConfirmNoCallBack(s); });
    return buttons;
}

void YesNoPrompt::ConfirmYesCallBack(engine::Ref*) {
    // One gate for both buttons: once either has answered, a further press returns here, before
    // any sound.
    if (!TakeAnswer()) return;
    AudioManager::playSound(kClickSound);
    // The prompt may be the last reference the parent holds on it.
    retain();
    // Runs before Close, with parent, kind and package still there for the override to read.
    Accepted();
    Close();
    release();
}

void YesNoPrompt::ConfirmNoCallBack(engine::Ref*) {
    if (!TakeAnswer()) return;
    AudioManager::playSound(kClickSound);
    Declined();
    Close();
}
