/*
 * Holds the bank of questions and runs one question from creation to its result on the board.
 * Creation copies the bank and arms alarm 0, whose handler splits the chosen row's question field
 * into a text and answers and makes one button per answer. Drawing then shows that text on the
 * shared panel every frame. Destruction removes the buttons and writes the outcome for the current
 * player to the board controller, so a quiz has no effect on the board until it is destroyed. The
 * fields index, n_tasti and riposta_sbagliata carry the state between these handlers.
 */
#include "game/challenges/quiz.h"

#include "game/challenges/content.h"
#include "audio/audio.h"
#include "base/error.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "game/flow/ctrl.h"
#include "game/flow/place_tasto.h"
#include "game/globals.h"
#include "game/widgets/tasto.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

// Row numbers are fixed references: the wheel's table names rows 1 to 13 as "domanda[n]" and rows
// 14 and 15 as "video[n]", so moving a row changes what a wedge asks. Row 0 and column 6 keep
// their default values here.
ContentTable build_bank() {
  ContentTable bank{};
  auto row = [&bank](int n, const char* media, const char* field, double penalty,
                     const char* explanation) {
    // The subscript is unchecked, so n must stay below the 16 rows of ContentTable; a row 16 needs
    // a larger table first.
    ContentRow& r = bank[static_cast<size_t>(n)];
    r[0] = "quiz testo";
    r[1] = media;
    // Column 2 is never set.
    r[3] = field;
    // Stored as a number because on_destroy adds it to the player's level with num().
    r[4] = penalty;
    r[5] = explanation;
  };
  row(1, "",
      "Has the sea level remained constant throughout the history of the Earth?|Yes|>No",
      15,
      "The sea level has not been constant throughout Earth' history: it rose in response to rising temperatures and vice versa. The heating of the atmosphere globally causes oceans' water thermal expansion, continental ice sheets melting and therefore the sea level to rise; conversely, the cooling causes oceans to shrink, the ice sheets to increase and sea level to decrease.");
  row(2, "",
      "How does subsidence (slow lowering of the soil) in some areas of the planet affect sea level?|>It helps to raise sea level|It helps to reduce sea level|It has no consequence",
      5,
      "Subsidence is the slow sinking of the ground due to natural or anthropogenic causes (e.g. mining or extraction of underground fluids such as water, gas and oil). Subsidence adds on to sea level rise. It increases risks for coastal communities and infrastructure (ports, road and rail networks, etc.).");
  row(3, "",
      "A higher sea level...|does not increase the impact of storms along the coast|>does not make available more drinking water|does not promote erosion of the coast|does not change the coastal flora and fauna",
      10,
      "Major consequences of sea level rise are: heavier meteo-marine phenomena' and tsunamis' effects, acceleration of coastal erosion and salinization of aquifers. More salt in aquifers turns into less freshwater and alterations of coastal flora and fauna.");
  row(4, "",
      "What will the Mediterranean look like in the future?|the sea level will not rise much because it is not an ocean|storms may have less impact|>coastal populations may be forced to move|its coasts will not be flooded because they are all very high",
      5,
      "Scientists are trying to answer this question. The LIDOMARE-2 project studies the rise of sea level, up to the year 2100 in most exposed coastal deltas and lagoons along the Mediterranean coasts. In these areas, permanent flooding may force coastal communities to move inland, as it is already happening for example in Myanmar (Southeast Asia).");
  row(5, "",
      "Why does the sea level rise?|it rains more|>ice sheets melt due to global warming|the oceans are cooling",
      15,
      "Oceans' thermal expansion and continental ice sheets melting cause global average rise of sea level occurring nowadays.");
  row(6, "",
      "Since the industrial era the sea level has risen faster than before.|>True|False",
      15,
      "The velocity of rising sea level globally has increased in the last centuries.It has been of about 3-4 centimeters per century untill mid 800's, when Industrial Revolution occurred. It has more than doubled in the Twentieth Century because of just 1°C increase global temperature caused by fossil fuels. Today it has reached even higher velocity: it is 3.4 mm per year in response to a continuous increase in global temperature.");
  row(7, "",
      "Along coastlines impacted by sea level rise which of the following actions is unwise to do?|>build on the beaches that will be flooded|build systems to protect the coast|reduce greenhouse gas emissions to stop global warming",
      10,
      "Scientists rate that by the year 2050 more than 570 coastal cities worldwide will face an average global sea level rise of about 50 cm. It is important, therefore, to avoid constructions in areas that could be flooded, to reduce greenhouse gas emissions to stop global warming and to protect coasts.");
  row(8, "",
      "Which of these cities is most at risk from rising sea levels?|Rio de Janeiro|>Bangkok|Barcelona|Mexico City",
      10,
      "Bangkok is among the worldwide ten cities most at risk of being submerged in the next 50 years. It is threatened by global average rise of sea level but it also slowly sinks due to a fast subsidence in response to groundwater pumping out that supplies local industries and the twelve million inhabitants of such megalopolis.");
  row(9, "",
      "Within 50-80 years, the mangrove forest of Bangladesh could be practically submerged by the sea. Which animal is here at risk of extinction?|The box jellyfish|>The Bengal tiger|The mangrove snake",
      10,
      "The Bengal tiger lives in a swampy area between India and Bangladesh. The species is at risk: is the reduction of the habitat of this mammal also due to the increase in sea level adds on a threat to that of poaching. The rise of global sea level stills land and fresh water to the tigers' habitat: it permanently floods the coast and salinizes its fresh water.");
  row(10, "",
      "The Black Bulls of the Camargue are at risk. Why?|The sea snail scares them|>They have less and less grass to feed on|There are too many red rice fields",
      10,
      "Rising sea level shifts inland the coastline; storms cause salinization of soil that reduces grass growth, as well as its amount and quality.");
  row(11, "",
      "What has been invented to fight coastal permanent flooding?|The Salted Vanilla|The dragon fruit|>Rice growing in sea water",
      10,
      "Rice growth needs a lot of fresh water. The rising sea level salinizes freshwater and threatens millions of hectares of land. Salinized soil can destroy a whole farm. For this reason, Chinese researchers were able to select a type suitable for growing even in sea water.");
  row(12, "",
      "The Great Pacific Garbage Patch is a huge plastic island. What is its size?|between 40 and 1000 square meters|more than 100 million square kilometers|>between 700 thousand and 10 million square kilometers",
      10,
      "The Great Pacific Garbage Patch is a huge accumulation of floating garbage located in the Pacific Ocean, mostly made of plastic. Its size ranges between 700 thousand and 10 million square km. It is 3 times the size of France and it is growing so fast to be seen from space.");
  row(13, "",
      "Microplastics have been found even in ice sheets. How do they affect them?|They make the ice reflect more sunlight|They make the ice freeze faster|>They can make ice sheets melt faster",
      5,
      "Microplastics occur even in ice sheets. Recent studies suggest that microplastics can make ice sheets more vulnerable to melting. Ice reflects solar radiation and preserves it from melting; microplastics are not completely transparent and can heat up. When embedded in ice they can make it more vulnerable to melting.");
  // Rows 14 and 15 name a media file and leave the explanation empty, so on_destroy hands the
  // board an empty text after them.
  row(14, "video1.webm",
      "What is the name of the project?|Lidomore-2|Lidomate-2|>Lidomare-2",
      10,
      "");
  row(15, "video2.webm",
      "what is the expected temperature rise for the year 2050?|More than 2 degrees|>More than 1 degree|Temperature will not rise",
      10,
      "");
  return bank;
}

}  // namespace

// Built on the first call and shared from then on; the reference stays valid until the program
// ends. Each quiz copies it into its own contenuto.
const ContentTable& question_bank() {
  static const ContentTable bank = build_bank();
  return bank;
}

namespace {

// Splits a question field at every "|": the question, then each answer as written
// (marks kept). Two adjacent bars give an empty answer, as does a bar at the end.
std::pair<std::string, std::vector<std::string>> split_field(const std::string& field) {
  std::pair<std::string, std::vector<std::string>> out;
  size_t start = 0;
  bool question = true;
  // The index runs one past the last character so that the final part, which has no bar after it,
  // is stored too. The size test must come first, before field[k] is read. An empty field gives an
  // empty question and no answers.
  for (size_t k = 0; k <= field.size(); ++k) {
    if (k == field.size() || field[k] == '|') {
      std::string part = field.substr(start, k - start);
      if (question) out.first = std::move(part); else out.second.push_back(std::move(part));
      question = false;
      start = k + 1;
    }
  }
  return out;
}

// The right answer is the last one that carries the mark; only its first ">" goes.
bool take_mark(std::string& answer) {
  // A ">" counts wherever it stands in the answer, not just in front, so answer text cannot use
  // that character for anything else.
  if (string_count(">", answer) == 0) return false;
  answer = string_replace(answer, ">", "");
  return true;
}

}  // namespace

// Applies the same splitting and mark rules as on_alarm, without creating any instance. Row 4's
// field, for example, gives four answers; the third is ">coastal populations may be forced to
// move", so right becomes 3 and the stored text loses its mark.
ParsedQuestion parse_question(const std::string& field) {
  auto [question, answers] = split_field(field);
  ParsedQuestion p{std::move(question), std::move(answers), 0};
  for (size_t k = 0; k < p.answers.size(); ++k)
    if (take_mark(p.answers[k])) p.right = static_cast<int>(k) + 1;
  return p;
}

// The game:: prefix is needed because the plain name finds this member, which takes no argument.
long Quiz::row_number() const { return game::row_number(index); }

// Reads the instance's own copy of the bank. An index outside 0..15 stops the game with the
// out-of-bounds error.
const ContentRow& BankScreen::row() const { return row_at(contenuto, index); }

void Quiz::on_pre_create() { Instance::on_pre_create(); }

void Quiz::on_create() {
  contenuto = question_bank();
  // Only a starting value: the wheel assigns index itself once instance_create_layer has returned.
  index = globals().test;
  testo_domanda.clear();
  n_tasti = 0;
  riposta_sbagliata = 0;
  image_alpha = 0;
  // The delay gives the creator time to assign index. Setting up here would build the buttons for
  // the row in globals().test instead.
  alarm[0] = 1;
}

// Set-up, one step after creation: the question text and one answer button per answer.
void Quiz::on_alarm(int which) {
  // The parameter cannot be named n as in the class declaration: it would hide the field n that is
  // assigned below.
  if (which != 0) return;
  const Value& field = row()[3];
  const std::string f = field.str();
  yy = 450;
  for (size_t k = 1; k <= 4; ++k) risposta[k].clear();
  n = 0;
  // One bar stands before each answer, so this count equals answers.size(): "Q|Yes|>No" has two
  // bars and two answers.
  n_tasti = string_count("|", f);
  auto [question, answers] = split_field(f);
  // Appends to the text emptied in on_create, so running this set-up twice on one instance would
  // double the question.
  testo_domanda += question;
  const size_t count = static_cast<size_t>(n_tasti);
  // Answers count from 1 and slot 0 stays unused, hence the extra element. Both lists start with
  // five slots, enough for four answers, and grow only for more.
  if (risposta.size() < count + 1) risposta.resize(count + 1);
  if (r.size() < count + 1) r.resize(count + 1, noone);
  for (size_t k = 0; k < answers.size(); ++k) risposta[k + 1] += answers[k];
  n = static_cast<double>(answers.size());
  // The counter is a field, so it keeps its last value after the loop: 4 for three answers.
  for (i = 1; !num_gt(i, n_tasti); i += 1) {
    const size_t k = static_cast<size_t>(i);
    if (num_eq(n_tasti, 2)) yy = 500;
    if (num_eq(n_tasti, 4)) yy = 340;
    // Buttons stand 125 apart below yy. Three answers use 450 and land at 575, 700 and 825; two
    // use 500 and land at 625 and 750; four use 340 and land at 465, 590, 715 and 840.
    r[k] = instance_create_layer(515, yy + 125 * i, "tasti_quiz", tasto);
    // Must run before the text is copied to the button, or the player would see the ">" on the
    // right answer. With several marks the last one wins; with none giusta stays 0.
    if (take_mark(risposta[k])) giusta = i;
    Tasto* b = instance_get<Tasto>(r[k]);
    b->text = risposta[k];
    b->image_xscale = 1000;
    // Same 1-based numbering as giusta.
    b->index = i;
  }
}

void Quiz::on_step() {}

void Quiz::on_draw() {
  // Has to come before the panel: it sets the two greys, the alpha and the font that the panel
  // call uses.
  draw_screen_backdrop(image_alpha, bck_ltgray, bck_ltgray2);
  // Four answers start higher, at 465, so the question moves up from 375 to 310 to leave them
  // room.
  if (row()[0] == "quiz testo")
    draw_screen_panel(bck_ltgray, bck_ltgray2, num_gt(n_tasti, 3) ? 310 : 375, testo_domanda);
}

// The result on the board: the penalty of a wrong answer, the result pop-up and the
// explanation handed to the board controller.
void Quiz::on_destroy() {
  // If the quiz goes before alarm 0 has run, n_tasti is still 0 and no button is touched.
  for (size_t k = 1; k <= static_cast<size_t>(n_tasti) && k < r.size(); ++k) instance_destroy(r[k]);
  const ContentRow& rw = row();
  Ctrl& board = the<Ctrl>();
  const int player = static_cast<int>(board.current_player);
  // The flag starts at 0, so a quiz destroyed without a wrong click takes the other branch and
  // costs the player nothing.
  if (num_eq(riposta_sbagliata, 1)) {
    // The rise is replaced while the level accumulates: with a penalty of 15, a level of 20
    // becomes 35 and the last rise reads 15, whatever it was before.
    board.incremento_mare_giocatore[player] = rw[4].num();
    board.livello_mare_giocatore[player] =
        board.livello_mare_giocatore[player] + board.incremento_mare_giocatore[player];
    if (auto* card = first<PlaceTasto>()) surface_free(card->surf);
  } else {
    // A right answer raises nothing: the board's "last rise" says so instead of showing
    // an earlier turn's rise (the panel freed below is drawn again with it).
    board.incremento_mare_giocatore[player] = 0;
  }
  // Done for right and wrong answers alike, since both branches change the rise that the board's
  // panel shows.
  with(board.id, [](Instance& c) { surface_free(static_cast<Ctrl&>(c).surf); });
  // Ten steps pass before the board's alarm 1 is due, so the explanation stored next is already in
  // place by then.
  board.alarm[1] = 10;
  board.spiegone = rw[5].str();
  if (index == 14.0 || index == 15.0) board._current_year = board._current_year + 3.5;
}

}  // namespace game
