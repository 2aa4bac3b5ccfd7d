#include "EditorPlatform.h"

#include "FreedesktopTrash.h"

namespace
{
class DesktopPlatform final : public EditorPlatform
{
public:
    bool showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                          const juce::String& message) override
    {
        // Without a callback the box runs its own modal loop and answers here.
        return juce::NativeMessageBox::showOkCancelBox (icon, title, message, nullptr, nullptr);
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
