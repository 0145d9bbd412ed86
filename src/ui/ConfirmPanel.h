#pragma once
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "ui/BasePanel.h"

// The confirmation dialog: a message above one or two rounded buttons. The captions are localised
// text keys; an empty cancel key makes a one-button dialog with a wider button. Each button plays
// the button sound, runs its callback and closes the dialog; Back closes it without either.
class ConfirmPanel : public BasePanel {
public:
    static engine::RefPtr<ConfirmPanel> create(const engine::Size& size, const std::string& confirmKey,
                                               const std::string& cancelKey);
    ConfirmPanel();

    virtual bool initPanel(const engine::Size& size, const std::string& confirmKey, const std::string& cancelKey);

    // The text as shown: the caller localises and formats it.
    void setMessage(const std::string& text);
    void setConfirmCallback(std::function<void()> callback) { confirmCallback = std::move(callback); }
    void setCancelCallback(std::function<void()> callback) { cancelCallback = std::move(callback); }

    void onConfirm(engine::Ref* sender);
    void onCancel(engine::Ref* sender);

    engine::Label* getMessageLabel() const { return messageLabel.get(); }
    engine::MenuItemSprite* getConfirmBtn() const { return confirmBtn.get(); }
    engine::MenuItemSprite* getCancelBtn() const { return cancelBtn.get(); }

private:
    std::function<void()> confirmCallback;
    std::function<void()> cancelCallback;
    engine::RefPtr<engine::Label> messageLabel;
    engine::RefPtr<engine::MenuItemSprite> confirmBtn;
    engine::RefPtr<engine::MenuItemSprite> cancelBtn;
};
