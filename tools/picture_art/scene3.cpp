#include "scenes.h"
namespace picture_art {
std::vector<Picture> scene3_pictures() { return {{Canvas(256,200,5)},{Canvas(200,72,3)}}; }
}
