#include "EditorPlatform.h"

#include "FreedesktopTrash.h"

namespace
{
// The framework's own OK/Cancel alert, modal to the user but not to the
// caller: it takes the input while it is up and answers through the message
// loop. The answer goes through a weak reference, so that a box taken down
// (its owner gone) answers nobody.
class DesktopQuestionBox final : public EditorPlatform::QuestionBox
{
public:
    DesktopQuestionBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                        std::function<void (bool)> onAnswer)
        : answer (std::make_shared<std::function<void (bool)>> (std::move (onAnswer)))
    {
        window.reset (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
            title, message, TRANS ("OK"), TRANS ("Cancel"), {}, icon, 2, nullptr));

        std::weak_ptr<std::function<void (bool)>> pending = answer;
        window->enterModalState (true, juce::ModalCallbackFunction::create (
                                           [pending, shown = juce::Component::SafePointer<juce::Component> (window.get())] (int result)
                                           {
                                               // Answered: off the screen, whoever still holds it.
                                               if (shown != nullptr)
                                                   shown->setVisible (false);

                                               if (const auto stillWaiting = pending.lock(); stillWaiting != nullptr && *stillWaiting != nullptr)
                                                   (*stillWaiting) (result != 0);
                                           }),
                                 false);
    }

    ~DesktopQuestionBox() override
    {
        answer.reset();
        window.reset();
    }

private:
    std::shared_ptr<std::function<void (bool)>> answer;
    std::unique_ptr<juce::AlertWindow> window;
};

class DesktopPlatform final : public EditorPlatform
{
public:
    std::unique_ptr<QuestionBox> showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                  const juce::String& message,
                                                  std::function<void (bool)> onAnswer) override
    {
        return std::make_unique<DesktopQuestionBox> (icon, title, message, std::move (onAnswer));
    }

    void showMenu (juce::PopupMenu& menu, std::function<void (int)> onResult) override
    {
        menu.showMenuAsync (juce::PopupMenu::Options(), std::move (onResult));
    }

    bool openInBrowser (const juce::URL& url) override
    {
        return url.launchInDefaultBrowser();
    }

    juce::Result moveToTrash (const juce::File& file) override
    {
        return FreedesktopTrash::moveToTrash (file, FreedesktopTrash::homeTrash());
    }
};
} // namespace

EditorPlatform& EditorPlatform::desktop()
{
    static DesktopPlatform platform;
    return platform;
}
