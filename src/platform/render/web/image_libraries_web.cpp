// The browser build compiles stb and tinygltf itself: Debian's compiled copies are
// native libraries the WebAssembly link cannot use.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <stb_truetype.h>
#include <tiny_gltf.h>
