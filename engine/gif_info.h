// GIF image information (dimensions and colours) read from a GIF file's screen descriptor.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"

namespace kv {

// The first 13 bytes of a GIF file: the header and the logical screen descriptor.
struct GifScreenDescriptor {
  rt::FString<6> GifSignature;
  rt::Byte GifWidthLow;
  rt::Byte GifWidthHigh;
  rt::Byte GifHeightLow;
  rt::Byte GifHeightHigh;
  rt::Byte GifPackedFields;
  rt::Byte GifBackground;
  rt::Byte GifAspect;
};
static_assert(sizeof(GifScreenDescriptor) == 13);
static_assert(offsetof(GifScreenDescriptor, GifWidthLow) == 6);
static_assert(offsetof(GifScreenDescriptor, GifWidthHigh) == 7);
static_assert(offsetof(GifScreenDescriptor, GifHeightLow) == 8);
static_assert(offsetof(GifScreenDescriptor, GifHeightHigh) == 9);
static_assert(offsetof(GifScreenDescriptor, GifPackedFields) == 10);
static_assert(offsetof(GifScreenDescriptor, GifBackground) == 11);
static_assert(offsetof(GifScreenDescriptor, GifAspect) == 12);

// "Image Info: GIF89a 640x480x 256 (0)", or with simple "640x480x 256".
std::string ImageInfoText(const GifScreenDescriptor& gif, bool simple);

// Appends the image information of the file named by the current EntryName to
// DescriptionLineQueue (in the form CON.GIFSIMPLE selects); nothing when 13 bytes cannot be read.
void ReadGifImageInfo();

}  // namespace kv
