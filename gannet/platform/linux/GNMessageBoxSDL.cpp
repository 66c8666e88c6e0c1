/*
 * Shows a message in an SDL box attached to the shared window, or writes it to the log when there
 * is no window, the window is headless, or SDL fails to show the box.
 */
#include "gannet/platform/GNMessageBox.h"

#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/support/GNLog.h"

#include <SDL2/SDL.h>

namespace gannet {

namespace {

void logMessage(const char* message, const char* title) {
    if (title) {
        GNLog("%s: %s", title, message ? message : "");
    } else {
        GNLog("%s", message ? message : "");
    }
}

} // namespace

void GNMessageBox(const char* message, const char* title) {
    GNPlatformWindow* view = GNPlatformWindow::sharedEGLView();
    if (!view || view->isHeadless()) {
        logMessage(message, title);
        return;
    }
    // SDL's box has exactly one "OK" button; it waits until it is dismissed.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title ? title : "", message ? message : "",
                                 static_cast<SDL_Window*>(view->nativeWindow())) != 0) {
        // A nonzero result means no box appeared, so the text goes to the log.
        logMessage(message, title);
    }
}

} // namespace gannet
