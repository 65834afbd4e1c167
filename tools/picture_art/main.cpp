// make-pictures OUTPUT_DIR: draws the intro's twelve pictures and writes them as
// op1001.scr .. op9003.scr into OUTPUT_DIR. The drawing is deterministic: the same program
// always writes the same bytes.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "scenes.h"
#include "scr_file.h"

namespace {

constexpr std::array<const char*, 12> PICTURE_NAMES = {
    "op1001.scr", "op1002.scr", "op1003.scr", "op2001.scr", "op2002.scr", "op3001.scr",
    "op3002.scr", "op4001.scr", "op4002.scr", "op9001.scr", "op9002.scr", "op9003.scr"};

}  // namespace

int main(int argc, char** argv) {
    using namespace picture_art;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures OUTPUT_DIR\n");
        return 2;
    }
    std::vector<Picture> pictures;
    for (auto scene :
         {scene1_pictures, scene2_pictures, scene3_pictures, scene4_pictures, scene5_pictures})
        for (Picture& picture : scene()) pictures.push_back(std::move(picture));
    if (pictures.size() != PICTURE_NAMES.size()) {
        std::fprintf(stderr, "make-pictures: drew %zu pictures, expected 12\n", pictures.size());
        return 1;
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string path = std::string(argv[1]) + "/" + PICTURE_NAMES[i];
        const Picture& p = pictures[i];
        if (!write_file(path, encode_scr(p.canvas, p.origin_x, p.origin_y))) {
            std::fprintf(stderr, "%s: cannot write the file\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
