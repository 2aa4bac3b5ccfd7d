#pragma once

// The maker's pages that the editor opens or names: the links menu, the
// online manual and the about box's support text. The maker's real addresses
// are not known here, so they live under the reserved ".example" domain.
namespace WebAddresses
{
inline constexpr const char* makerHost = "www.tarnwick.example";
inline constexpr const char* home = "https://www.tarnwick.example/";
inline constexpr const char* manual = "https://www.tarnwick.example/manuals/quorlin2.pdf";
inline constexpr const char* twitter = "https://www.tarnwick.example/follow/twitter";
inline constexpr const char* facebook = "https://www.tarnwick.example/follow/facebook";
inline constexpr const char* instagram = "https://www.tarnwick.example/follow/instagram";
inline constexpr const char* youtube = "https://www.tarnwick.example/follow/youtube";
} // namespace WebAddresses
