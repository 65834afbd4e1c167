// x-type-key KEYSYM...: types keys into the window named "intro" on $DISPLAY through
// XTest, as a person would ("ctrl+q" holds Ctrl). For scripts that drive the window,
// such as the measurement of its processor time.
#include <cstdio>
#include <cstring>
#include <string>

#include "support/x_window.h"

int main(int argc, char** argv) {
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        std::fprintf(stderr, "x-type-key: no display\n");
        return 1;
    }
    std::vector<Window> windows = testing_support::windows_named(x, "intro");
    if (windows.size() != 1) {
        std::fprintf(stderr, "x-type-key: no one window named intro\n");
        return 1;
    }
    XSetInputFocus(x, windows[0], RevertToParent, CurrentTime);
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        const bool ctrl = name.rfind("ctrl+", 0) == 0;
        if (ctrl) name = name.substr(5);
        KeySym symbol = XStringToKeysym(name.c_str());
        if (symbol == NoSymbol) {
            std::fprintf(stderr, "x-type-key: %s: no such key\n", argv[i]);
            return 2;
        }
        testing_support::type_key(x, symbol, ctrl);
    }
    XCloseDisplay(x);
    return 0;
}
