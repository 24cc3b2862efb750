#pragma once
// Texts that are keys between subsystems: the button actions are chosen by these captions
// and the pop-up follow-ups by these messages, compared exactly (or searched for, where a
// name says Marker). They are the game's own words and stay verbatim, typos included.
#include <string_view>

namespace game::texts {

// ---- Button captions ----
inline constexpr std::string_view kSpin = "SPIN";
inline constexpr std::string_view kWatchedVideo = "I watched the video";
inline constexpr std::string_view kOk = "Ok";
inline constexpr std::string_view kYes = "Yes";
inline constexpr std::string_view kNo = "No";
inline constexpr std::string_view kResume = "Resume";
inline constexpr std::string_view kQuitTheGame = "Quit the game";
inline constexpr std::string_view kSelectImage = "Select image";
inline constexpr std::string_view kSkip = "Skip";
inline constexpr std::string_view kDone = "Done";
inline constexpr std::string_view kApprove = "Approve";
inline constexpr std::string_view kReject = "Reject";
inline constexpr std::string_view kDemolish500 = "Demolish (-500C)";
inline constexpr std::string_view kDemolish100 = "Demolish (-100C)";
inline constexpr std::string_view kCut10 = "Cut (-10C)";
/// A caption containing this follows its coast plot.
inline constexpr std::string_view kDemolishMarker = "Demolish";
/// Staff-row captions of the factory (a row's caption contains one of them).
inline constexpr std::string_view kHire = "Hire";
inline constexpr std::string_view kDismiss = "Dismiss";

// ---- Board ----
inline constexpr std::string_view kQuitQuestion = "Are you sure you want to quit the game?";
inline constexpr std::string_view kWin = "Congratulations, you win!";
inline constexpr std::string_view kLose = "Sorry, you lose!";
inline constexpr std::string_view kBonusMarker = "BONUS NUMBER";
inline constexpr std::string_view kBonus = "BONUS NUMBER\r\nSo lucky! The sea level hasn't risen!";
// Quiz verdicts: kRightAnswerPrefix + player_name + kRightAnswerSuffix, and
// kWrongAnswerPrefix + penalty + kWrongAnswerSuffix.
inline constexpr std::string_view kRightAnswerPrefix = "Great job ";
inline constexpr std::string_view kRightAnswerSuffix = ", the sea level hasn't risen!";
inline constexpr std::string_view kWrongAnswerPrefix = "Man, the sea level has risen by ";
inline constexpr std::string_view kWrongAnswerSuffix = "%!";
// An opponent's rise: kRisePrefix + place + kRiseMiddle + rise + kRiseSuffix, or
// kRisePrefix + place + kNoRiseSuffix when the rise is 0. A mini-game's result uses the
// first form too.
inline constexpr std::string_view kRisePrefix = "In ";
inline constexpr std::string_view kRiseMiddle = " the sea level has risen by ";
inline constexpr std::string_view kRiseSuffix = "%";
inline constexpr std::string_view kNoRiseSuffix = " the sea level has not risen";

// ---- Onboarding replies ----
inline constexpr std::string_view kSkipReply =
    "Umh ... ok, if you don't want it is not essential ... (even if it saddens me a little)";
inline constexpr std::string_view kDoneReplyPrefix = "Well done, ";

// ---- Walk ----
inline constexpr std::string_view kWalkWelcome =
    "Welcome to the world where time passes quickly, VERY QUICKLY.";
inline constexpr std::string_view kWalkBeach = "The beach is beautiful, isn't it?";
inline constexpr std::string_view kWalkShorter = "Too bad that lately it is getting shorter...";
inline constexpr std::string_view kWalkImpression = "Maybe it is just an impression?";
inline constexpr std::string_view kWalkWhoCares =
    "Who cares, it's nothing to worry about, everything will work out by itself, right?";
inline constexpr std::string_view kWalkKeyboard =
    "Come on, enjoy the walk! Use the keyboard arrows to move";
inline constexpr std::string_view kWalkVirtualKeys =
    "Come on, enjoy the walk! Use the virtual keys on the screen to move";
/// The story chain in the order the walk shows it.
inline constexpr std::string_view kWalkStory[] = {kWalkWelcome,    kWalkBeach,    kWalkShorter,
                                                  kWalkImpression, kWalkWhoCares, kWalkKeyboard,
                                                  kWalkVirtualKeys};
/// An item question: the item's name + kItemQuestionSuffix.
inline constexpr std::string_view kItemQuestionSuffix = ", it's a good thing?";
// Item answer results: kItemRightPrefix + player_name + kItemRightSuffix, or kItemWrong.
inline constexpr std::string_view kItemRightPrefix = "Well done ";
inline constexpr std::string_view kItemRightSuffix = ", the sea level won't rise for a while";
inline constexpr std::string_view kItemWrong = "Man, the sea level is going to rise a lot!";
inline constexpr std::string_view kRetryQuestion =
    "Do you want to try again to get a better result?";
inline constexpr std::string_view kNoWayBack =
    "Would you like it, right? \r\n\r\nSorry, unfortunately there is no way to go back in time";
/// The game-over text contains this (it stops the walk's music).
inline constexpr std::string_view kNotSurviveMarker = "not survive";
inline constexpr std::string_view kGameOverPrefix =
    "This world has changed.\r\nYou did not survive.\r\n\r\nIn the real world, because of your "
    "fault, the sea level in ";

// ---- Coast ----
inline constexpr std::string_view kMayorWelcome = "Congratulations on being elected mayor!";
inline constexpr std::string_view kCoastAdminister =
    "Now you will have to administer the coast of your municipality.\r\n\r\nYour main goal is "
    "to preserve the coast over time. Be careful: if you approve constructions that are too "
    "heavy the coast will start to sink!";
inline constexpr std::string_view kCoastSeaLevel =
    "Furthermore, the sea level increases over time, making the soil more and more "
    "yielding.\r\n\r\nThe only way you can slow down the process is to plant trees, but keep in "
    "mind that trees do not bring profit to the municipal fund.";
inline constexpr std::string_view kCoastIllegal =
    "It may happen that illegal constructions arise and to remove them you need money. Money "
    "you won't get if you turn the coast into a forest.";
inline constexpr std::string_view kCoastGoodLuck =
    "It's not easy to find the balance...\r\nSo good luck!";
/// The coast's end text contains this.
inline constexpr std::string_view kCoastEndMarker =
    "The coast still exists in 2100 but the landscape has changed.";

// ---- Factory ----
inline constexpr std::string_view kFactoryWelcome =
    "Congratulations, you inherited the family business!\r\nThe factory is a bit old and to "
    "tell the truth I have no idea what it produces ... But it doesn't matter: regardless of "
    "everything, now you are there to manage the business towards success and bring the "
    "company up to date.";
inline constexpr std::string_view kFactoryTimesChange =
    "Times change, you can no longer avoid considering social responsibility as an important "
    "factor for the growth of your business.\r\nYou should limit your CO2 emissions, or you "
    "will see the consequences on several fronts.";
inline constexpr std::string_view kFactoryNotCharity =
    "However, you run a business, not a charity.\r\nYour main goal is to achieve an annual net "
    "profit of one million Clams by the year 2100.";
inline constexpr std::string_view kFactoryClams =
    "Be careful: don't mess with Clams, if you go negative for five years of files you will go "
    "bankrupt.";
inline constexpr std::string_view kFactorySocial =
    "Your employees are also sensitive to social responsibility: if you're not careful, "
    "employees will quit, and if you get a bad reputation, it will be difficult to find other "
    "people willing to work in your business.";
inline constexpr std::string_view kFactoryGoodLuck =
    "There are many more things to know, but you'll have to learn them on your own!\r\nGood "
    "luck!";
// The factory's end texts contain one of these.
inline constexpr std::string_view kFactoryStillExistsMarker = "The factory still exists";
inline constexpr std::string_view kFactoryBankruptMarker =
    "Your company went bankrupt for too much debt!";
inline constexpr std::string_view kFactoryFloodedMarker = "The factory is no longer in operation";
/// The questions of the staff rows begin with these.
inline constexpr std::string_view kHireQuestionPrefix = "Are you sure to hire ";
inline constexpr std::string_view kDismissQuestionPrefix = "Are you sure to dismiss ";

}  // namespace game::texts
