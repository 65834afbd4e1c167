// make-pictures OUTPUT_DIR: draws the intro's twelve pictures and writes them as
// op1001.scr .. op9003.scr into OUTPUT_DIR. The drawing is deterministic: the same program
// always writes the same bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "host/formats/file_bytes.h"
#include "scenes.h"
#include "scr_file.h"
#include "system/assets/pictures.h"

int main(int argc, char** argv) {
    using namespace picture_art;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures OUTPUT_DIR\n");
        return 2;
    }
    std::vector<picture_art::Picture> pictures;
    for (auto scene :
         {scene1_pictures, scene2_pictures, scene3_pictures, scene4_pictures, scene5_pictures})
        for (picture_art::Picture& picture : scene()) pictures.push_back(std::move(picture));
    if (pictures.size() != picture_names.size()) {
        std::fprintf(stderr, "make-pictures: drew %zu pictures, expected 12\n", pictures.size());
        return 1;
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string path = std::string(argv[1]) + "/" + picture_names[i];
        const picture_art::Picture& p = pictures[i];
        auto written = host::write_file_bytes(path, encode_scr(p.canvas, p.origin_x, p.origin_y));
        if (!written) {
            std::fprintf(stderr, "%s\n", written.fault().text().c_str());
            return 1;
        }
    }
    return 0;
}
