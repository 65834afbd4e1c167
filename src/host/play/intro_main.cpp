// The intro itself: reads its thirteen files from the current directory, plays in
// real time and ends after the first key. It takes no command line.
#include "host/play/play.h"

int main() {
    return host::play_intro(host::PlayOptions{});
}
