#pragma once
// Filter-mode texts shared by the manager windows' mode boxes.
inline constexpr const char WMJ_CATS_AND_MODE[] = "need ALL categories";
inline constexpr const char WMJ_CATS_OR_MODE[] = "match ANY categories";
inline constexpr const char WMJ_TAGS_AND_MODE[] = "need ALL tags";
inline constexpr const char WMJ_TAGS_OR_MODE[] = "match ANY tags";
inline constexpr const char WMJ_TAGS_ONE_TAG[] = "one tag only";
inline constexpr const char WMJ_TAGS_MULTI_TAG[] = "multiple tags";

inline constexpr const char *WMT_CATS_AND_MODE = WMJ_CATS_AND_MODE;
inline constexpr const char *WMT_CATS_OR_MODE = WMJ_CATS_OR_MODE;
inline constexpr const char *WMT_TAGS_AND_MODE = WMJ_TAGS_AND_MODE;
inline constexpr const char *WMT_TAGS_OR_MODE = WMJ_TAGS_OR_MODE;
inline constexpr const char *WMT_TAGS_ONE_TAG = WMJ_TAGS_ONE_TAG;
inline constexpr const char *WMT_TAGS_MULTI_TAG = WMJ_TAGS_MULTI_TAG;
