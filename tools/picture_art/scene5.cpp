#include "scenes.h"
namespace picture_art {
std::vector<Picture> scene5_pictures() { return {{Canvas(256,200,5)},{Canvas(264,200,3)},{Canvas(264,192,4)}}; }
}
