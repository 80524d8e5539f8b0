// The stb functions for the browser build: Debian links them from its libstb, which has no
// wasm build, so they are compiled here from Debian's headers.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <stb_image_write.h>
