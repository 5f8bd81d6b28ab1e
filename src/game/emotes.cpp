/*
 * Holds the fixed table that ties chat keywords to emote actions and hands it out as a read-only
 * view, so a caller walks the rows without copying them.
 */
#include "game/emotes.h"

#include <array>

namespace ovira::client {

namespace {

constexpr int kT1[] = {270, 271, 272, 273, 274, 275, 276, 277};
constexpr int kT2[] = {278, 279, 280};
constexpr int kT3[] = {281, 282, 283, 284, 285, 286};
constexpr int kT4[] = {287, 288, 289, 290};
constexpr int kT5[] = {292, 293, 294, 295};
constexpr int kT6[] = {296, 297, 298, 299, 300, 301, 302};
constexpr int kT7[] = {303, 304, 305};
constexpr int kT8[] = {306, 307, 308, 309};
constexpr int kT9[] = {310, 311};
constexpr int kT10[] = {312, 313, 314, 315, 316};
constexpr int kT11[] = {318, 319, 320, 321};
constexpr int kT12[] = {322, 323, 324, 325};
constexpr int kT13[] = {326, 327, 328, 329};
constexpr int kT14[] = {330, 331, 332, 333, 334};
constexpr int kT15[] = {335, 336, 337, 338};
constexpr int kT16[] = {339, 340, 341};
constexpr int kT17[] = {342, 343};
constexpr int kT18[] = {344, 345, 346, 347};
constexpr int kT19[] = {783};
constexpr int kT20[] = {291};
constexpr int kT21[] = {317};
constexpr int kT22[] = {348};

// The digits in a name give the row that uses the list, counted from 1. A hex escape runs on
// through following hex digits, so a letter a to f or a digit right after one would change the
// byte.
constexpr std::string_view kL8[] = {"\xE3\x85\xA0.\xE3\x85\xA0", "\xE3\x85\x9C.\xE3\x85\x9C", "T_T"};
constexpr std::string_view kL9[] = {"\xE3\x85\xA1.\xE3\x85\xA1", "\xE3\x85\xA1.,\xE3\x85\xA1", "\xE3\x85\xA1,.\xE3\x85\xA1",
                                    "-.-", "-_-"};
constexpr std::string_view kL10[] = {"^^", "^.^", "^_^"};
constexpr std::string_view kL17[] = {"/\xE3\x85\xA1", "\xE3\x85\xA1^"};
constexpr std::string_view kL19[] = {"hustle"};

// Order decides ties: a text holding keywords of rows 8 and 10 gets row 8's 125 and 137. The spans
// only point at the arrays above, which must keep static storage. A new row needs the 22 raised.
const std::array<EmoteKeywordRow, 22> kRows = {{
    {kT1, {}, 111, 131},   {kT2, {}, 113, 132},    {kT3, {}, 115, 133},   {kT4, {}, 121, 134},
    {kT5, {}, 119, 135},   {kT6, {}, 123, 136},    {kT7, {}, 127, 139},   {kT8, kL8, 125, 137},
    {kT9, kL9, 129, 140},  {kT10, kL10, 133, 142}, {kT11, {}, 117, 138},  {kT12, {}, 131, 141},
    {kT13, {}, 135, 143},  {kT14, {}, 137, 144},   {kT15, {}, 139, 145},  {kT16, {}, 141, 146},
    {kT17, kL17, 142, 147}, {kT18, {}, 150, 148},  {kT19, kL19, 146, 152}, {kT20, {}, 147, 153},
    {kT21, {}, 149, 155},  {kT22, {}, 148, 154},
}};

}  // namespace

std::span<const EmoteKeywordRow> emoteKeywords() { return kRows; }

}  // namespace ovira::client
