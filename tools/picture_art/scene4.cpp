#include "scenes.h"
namespace picture_art {
std::vector<Picture> scene4_pictures() { return {{Canvas(256,200,5)},{Canvas(280,200,3)}}; }
}
