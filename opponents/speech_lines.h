// Every line the characters say, whole: the bubble breaks it into rows.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kirari {

using SpeechLine = std::string_view;
// One table per character, seat 1 first.
using CharacterLines = std::array<std::span<const SpeechLine>, 3>;

// sayLine draws an index from the table's own size, so lines can be added or dropped here without
// touching other code, as long as at least one stays: the draw's limit is size - 1. Width matters
// too. お先に失礼ですー is eight full-width glyphs, 16 columns, and exactly fills one row; 終わっちゃいました takes
// 18 and is split before the polite ending ました.
inline constexpr SpeechLine wentOut1[] = {"あがりですー", "お先に失礼ですー", "終わっちゃいました",
                                          "セーフですっ"};
inline constexpr SpeechLine wentOut2[] = {"あがりだぞ", "あがりだ", "終わったぞ", "やったか"};
inline constexpr SpeechLine wentOut3[] = {"はい、おしまい", "終了ーっと", "はい、残念でした",
                                          "まあいいわ"};

inline constexpr SpeechLine passed1[] = {"パスです", "しーん",   "出せないですー", "出せません",
                                         "パス",     "うーん……", "えー……"};
inline constexpr SpeechLine passed2[] = {"パス、だな",   "出せないぞ", "うーむ", "パスだ",
                                         "まあ、急くな", "……ふむ",     "残念だ"};
inline constexpr SpeechLine passed3[] = {"……パスよ",     "はいパスパス", "様子見ー", "余裕ね",
                                         "仕方ないわね", "パスね",       "それで？"};

// At 26 columns お手柔らかにお願いしますね needs two rows. It breaks after に, because お counts as a prefix of
// the kanji 願 and scores 1 there, against 0 at the other places that keep both rows within 16
// columns.
inline constexpr SpeechLine greeting1[] = {"お手柔らかにお願いしますね", "負けませんよー",
                                           "準備はＯＫですー",           "どうでしょうか？",
                                           "どうしましょうか",           "準備ＯＫですか？"};
inline constexpr SpeechLine greeting2[] = {"さて、本気でいくぞ", "油断大敵、だぞ",   "よろしく頼む",
                                           "大丈夫だぞ",         "さて、どうだろう", "うーん……"};
inline constexpr SpeechLine greeting3[] = {"大人げないわねえ",     "潰してあげるわ",
                                           "まあ、手札次第かしら", "調子に乗らないことね",
                                           "運も実力って言うわ",   "楽しませて頂戴？"};

// For a character who finished first in the last game.
inline constexpr SpeechLine title1[] = {"大富豪ですー", "この調子でいきますよー",
                                        "まあこんなものですね", "サクサクいきましょう"};
// In さて、次もいかせてもらう the comma would be the best break, but it leaves nine glyphs, 18 columns, for
// the second row. The break after も wins instead, with score 2 for a particle that follows a
// kanji.
inline constexpr SpeechLine title2[] = {"大富豪、か", "なかなか調子がいいな",
                                        "さて、次もいかせてもらう", "さくっといくぞ"};
inline constexpr SpeechLine title3[] = {"大富豪よ", "みんな弱すぎよ", "手応えがないわね",
                                        "造作ないわ"};

inline constexpr SpeechLine followed1[] = {"はいっ",       "出しますね", "ふふっ",
                                           "じゃあ、これ", "えいっ",     "どうぞー"};
inline constexpr SpeechLine followed2[] = {"出すぞ", "これでどうだ", "これかな？",
                                           "ほら",   "これだな",     "いくぞ"};
inline constexpr SpeechLine followed3[] = {"まあ、出すわ", "とりあえずね", "そんなもの？",
                                           "いらないわ",   "行くわ",       "あははっ"};

inline constexpr SpeechLine led1[] = {"行きますね", "これでどうでしょう", "これですかね",
                                      "行きますっ", "まあ、適当に",       "どうですかね"};
inline constexpr SpeechLine led2[] = {"じゃあ、これ", "これにしよう", "これにする",
                                      "迷うな……",     "これでどうだ", "とりあえず、これで"};
inline constexpr SpeechLine led3[] = {"まあこんなものね", "遊び、よ？",   "所詮はそんなもの",
                                      "テキトーにいくわ", "ほら、どうぞ", "行けば？"};

// Two draws come from the shared generator here: IdleChatter first picks among the seats that
// still hold cards, then picks the line from that seat's table.
inline constexpr SpeechLine idle1[] = {"んー……",       "ふふ",         "……あれ？",
                                       "順調ですか？", "勝てますか？", "あーなるほど"};
inline constexpr SpeechLine idle2[] = {"ふむ……",   "大丈夫だ",   "間違えたか？",
                                       "どうだ？", "そういえば", "そうか"};
inline constexpr SpeechLine idle3[] = {"余裕よ", "いいの？",   "合ってるわ",
                                       "ふふ……", "ある意味？", "いわゆる、ね"};

// Spoken by bubble k mod 3.
inline constexpr SpeechLine dealReplyLines[] = {"はいはい",       "何を言ってるんだ？",
                                                "笑っちゃうわね", "はい？",
                                                "うーむ……",       "……冗談よ",
                                                "はぁ……",         "……？",
                                                "……残念ね",       "ふふ……",
                                                "……ほう",         "それで？",
                                                "どうぞっ",       "一理ある、のか？",
                                                "なんちゃって"};
// Order decides the voice: このタイミングで？ at index 5 goes to bubble 2, since 5 mod 3 is 2. A single
// line inserted in the middle would hand every later one to another character, so insert in
// threes.
inline constexpr SpeechLine reactionLines[] = {"えー……",       "なんだと", "やるわね",
                                               "あらら",       "ほう",     "このタイミングで？",
                                               "やりますねっ", "うっ……",   "あらあら"};
// Keep exactly six entries, as sayLine draws with the fixed limit 5 and not from the array's size.
// Entries 0 and 3 both go to bubble 0. With its number, [3]回戦目です takes 3 + 10 = 13 columns and
// stays on one row.
inline constexpr SpeechLine gameNumberSuffixes[] = {"回戦目です", "回戦目だ", "回戦目よ",
                                                    "回戦目ー",   "回戦目か", "回戦目ね"};

// Entries stand in seat order, because sayLine indexes them by the situation's distance from the
// first of its three. The spans own nothing; they view the arrays above, which live as long as the
// program.
inline constexpr CharacterLines wentOutLines{wentOut1, wentOut2, wentOut3};
inline constexpr CharacterLines passedLines{passed1, passed2, passed3};
inline constexpr CharacterLines greetingLines{greeting1, greeting2, greeting3};
// Has no situation of its own: sayLine swaps it in for greetingLines, at the same index, when the
// seat's finishPlace is 0.
inline constexpr CharacterLines titleLines{title1, title2, title3};
inline constexpr CharacterLines followedLines{followed1, followed2, followed3};
inline constexpr CharacterLines ledLines{led1, led2, led3};
inline constexpr CharacterLines idleLines{idle1, idle2, idle3};
// One line each, to the user when it is their exchange partner.
inline constexpr std::array<SpeechLine, 3> exchangeLines{"交換しましょう", "私と交換だな",
                                                         "弱いカードはいらないわよ"};

}  // namespace kirari
