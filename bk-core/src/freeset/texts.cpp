/*
 * Builds the text and small binary assets of the free set: a terrain description file, a lighting
 * file per theme, credits, lists of famous golfers and celebrities, dialogue stories, fixed-size
 * golfer records and a top-ten table. Static tables in the anonymous namespace hold all the
 * wording, and the public functions only copy from them into strings or byte vectors. key_text and
 * lighting wrap the theme index modulo 4, while terrain_text compares the theme as given. key_text
 * and lighting write CRLF line ends themselves; credits, golfers, celebrities and the stories use
 * bare LF, and crlf converts such text. story and record return nullopt when no table entry
 * matches the name.
 */
#include "freeset/texts.h"

#include <array>
#include <cstring>

#include "freeset/base/util.h"
#include "freeset/base/words.h"
#include "writer.h"

namespace bk_core::freeset::text {
namespace {

// Indexed by theme: 0 parkland, 1 desert, 2 tropical, 3 links. These are the same numbers
// terrain_text tests when it picks its theme-specific wording.
constexpr std::array<std::string_view, 4> THEME_NAMES = {"Parkland", "Desert", "Tropical", "Links"};

// One row per theme in THEME_NAMES order, each holding three RGB triples as text. lighting writes
// them under the ambient, diffuse and specular headings, in that order.
constexpr std::array<std::array<std::string_view, 3>, 4> LIGHTING = {{
    {"200 200 190", "240 240 235", "255 255 250"},
    {"205 195 180", "245 238 225", "255 250 240"},
    {"195 205 200", "240 245 240", "255 255 250"},
    {"190 195 200", "232 236 240", "250 250 255"},
}};

// Expects a lower-case key, which key_text supplies. Four keys have a wording that depends on the
// theme: sand trap and fairway for theme 1, rough for theme 3 and water for theme 2. Every other
// known key has one wording for all themes, and any key not listed, the empty key included, gets
// the closing line about trees.
std::string_view terrain_text(std::string_view key, std::uint32_t theme) {
  const bool desert = theme == 1;
  struct Row {
    std::string_view key, text;
  };
  if (key == "sand trap")
    return desert ? "A bunker in the desert. Somehow it is still the worst sand here."
                  : "A beach with no sea and no fun. Balls check in; they rarely check out.";
  if (key == "rough")
    return theme == 3 ? "Wiry seaside grass. The ball sits down in it and sulks."
                      : "Longer grass beside the fairway. Close, but no cigar.";
  if (key == "water")
    return theme == 2 ? "A turquoise lagoon. The fish run a thriving golf ball business."
                      : "A pond with a bottomless appetite for brand new golf balls.";
  if (key == "fairway")
    return desert ? "A green ribbon through the sand. The only friendly ground for miles."
                  : "Neat striped grass. Golfers aim for it, then wonder why they never land on it.";
  // Searched from the top with exact, case-sensitive matches, so the first row with the key wins.
  // "pine" and "pine tree" are separate keys that share one text.
  static constexpr Row rows[] = {
      {"tees", "Flat, tidy and full of hope. Enjoy it: it's all downhill from here."},
      {"green", "Grass cut with nail scissors. Whisper. Do not stand in anyone's line."},
      {"pot bunker", "Small, deep and grumpy. Bring a ladder, a wedge and a therapist."},
      {"stream", "A babbling brook. It babbles about your last shot. Loudly."},
      {"burn", "A wee Scottish stream: small, sneaky and always exactly in the way."},
      {"desert", "Sand, stones and sunshine. Lovely postcard, terrible lie."},
      {"ravine", "A dry gully with no bottom worth finding. Fly over it. Bravely."},
      {"joshua tree", "A spiky desert tree that waves at passing shots. Mostly it catches them."},
      {"cactus", "Prickly and proud. Do not hug. Do not try to retrieve your ball."},
      {"palm tree", "A tall palm: shade for golfers, a goalpost for balls, coconuts for luck."},
      {"pine", "A tall evergreen. Smells like a holiday, plays like a wall."},
      {"pine tree", "A tall evergreen. Smells like a holiday, plays like a wall."},
      {"scots pine", "A hardy pine bent sideways by the sea wind. Golfers know the feeling."},
      {"maple tree", "A grand leafy maple. Gorgeous in autumn, sticky in spring, solid all year."},
      {"tropical bush", "Lush leaves and bright flowers. A five-star resort for lost balls."},
      {"tropical tree", "A big leafy tree, perfect for a nap in the shade and for stopping shots."},
      {"firm fairway", "Hard and fast. The ball runs, and runs, and keeps running. Wave goodbye."},
      {"deep rough", "Grass so tall it has its own weather. Send a search party."},
      {"waste bunker", "A big scruffy sandpit. Playable, if you don't mind looking scruffy too."},
      {"brush", "Low, scratchy shrubs. Your ball is in there somewhere, laughing."},
      {"gorse", "Pretty yellow flowers on furious little spikes. Look, don't touch."},
      {"rocks", "Boulders and stones. Bounces go anywhere, mostly sideways, sometimes back."},
  };
  for (const auto& r : rows)
    if (r.key == key) return r.text;
  // Fallback for every key not matched above.
  return "Trees frame the holes, give shade, and quietly collect the odd wild shot.";
}

// Copies the characters only, with no terminator, so callers add their own line breaks.
void append(Bytes& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

// ----------------------------------------------------------------- records

struct GolferRecord {
  // file is matched exactly against the name given to record, so it must already be lower-case and
  // include the extension. title and name go into 16-byte slots.
  std::string_view file, title, name;
  // t is stored as is at byte 32. f becomes the high bit of byte 33, with s & 3 below it. s and
  // values derived from it fill bytes 34 to 40.
  std::uint8_t s, t, f;
  // Written into the 512-byte slot at offset 48, cut at 511 bytes.
  std::string_view description;
  // Twenty lines in the fixed order given above, each written into its own 50-byte slot.
  std::array<std::string_view, 20> sayings;
};

// Sayings follow one order of situations: arrival, good shot, easy hole, fair
// hole, hard hole, two bad shots, fore, tree, water, fine view, eyesore,
// animal, waiting, thirst, drink, hunger, food, tiredness, bench.
const GolferRecord RECORDS[] = {
    {"joe pro.glf", "Golf Pro", "Sam Club", 8, 17, 0,
     "The club pro. Has given four thousand lessons and still says 'keep your head down' like it's breaking news. "
     "Owns eleven visors.",
     {"Head down, hopes up, wallet open!", "Textbook. Somebody write that down.",
      "I could play this hole with a broom. And have.", "Ah, a shot with some character.",
      "Now THIS is why they pay me.", "I meant to do that. For teaching purposes.",
      "Let's call that a teaching moment.", "Fore means FORE, folks!", "That tree has been in my lessons for years.",
      "Lesson nine: balls do not float. Write it down.", "Now that's a view worth a bogey.",
      "Who approved THAT? Not me. Check the minutes.", "Hello, little fella. Mind the green.",
      "In my day we played through. Politely.", "A pro needs fluids. Professionally.",
      "Ah. Hydrated and dangerous.", "I could eat a whole bag of tees.", "Fuel for the back nine. Perfect.",
      "My legs are telling me about my age.", "A bench! The unsung hero of golf."}},
    {"i.m.picky.glf", "Inspector", "Iris Fussworth", 3, 2, 1,
     "A course inspector with a clipboard, a magnifying glass and a very sharp pencil. Has never once given full "
     "marks, and is proud of it.",
     {"Clipboard ready. Let us begin.", "Acceptable. Barely. Noted.", "Too easy. Minus one point.",
      "A fair test. I will allow it.", "Difficult, but is it FAIR? Hmm.", "The wind. Clearly the wind.",
      "That did not happen. Strike it.", "FORE! And I mean it formally.", "This tree is not on the plan.",
      "Water hazard: effective. Too effective.", "A pleasing vista. Half a point.",
      "That eyesore will be in my report.", "Wildlife on the fairway? Noted.", "Waiting is not in my schedule.",
      "Is there no water fountain here?", "Adequately refreshing.", "Is lunch included in the fee?",
      "The sandwich was correctly made.", "My feet are filing a complaint.", "Benches. Finally, some planning."}},
    {"ivana richman.glf", "Investor", "Goldie Vault", 6, 4, 1,
     "A golfing investor who measures every hole in return on investment. Tips in gold-plated tees and expects "
     "the greens to match her handbag.",
     {"Darling, is this the members' entrance?", "That shot just doubled in value.", "Easy money. I love it.",
      "A sound investment of strokes.", "High risk. High reward. Let's go.", "The market corrected itself.",
      "I'll write that one off.", "Fore! That ball was expensive!", "Who owns this tree? I'll buy it.",
      "There goes another diamond ball.", "Now THAT view adds value.", "That building lowers the land price.",
      "Is that rabbit a shareholder?", "Time is money, and I'm losing both.", "Something sparkling, please.",
      "Ah, that hit the spot.", "Is there a caviar stand?", "Divine. Put it on my tab.",
      "Even my credit card is tired.", "A bench? How quaint. I'll sit."}},
    {"j.p.bigdome.glf", "Tycoon", "Monty Banks", 11, 8, 0,
     "A tycoon who bought three golf courses by accident. Plays in a top hat, talks in mergers and once tried to "
     "acquire the wind.",
     {"Make way! Money is arriving!", "Buy that shot. Frame it.", "This hole needs more obstacles. Costly ones.",
      "A fair deal. I approve.", "A hostile takeover of a hole!", "Fire the caddie.", "Sue the ball.",
      "FORE! Invoice to follow!", "I'll have that tree removed. By Monday.",
      "Drain the lake. I'll wait.", "I should buy this view.", "Who built that? Fire them too.",
      "Does that duck pay green fees?", "Waiting? I don't DO waiting.", "Bring me a drink. A big one.",
      "Marvellous. Another!", "I'm hungry enough to eat a merger.", "Splendid. Put it on the company.",
      "Even tycoons need a nap.", "I'll buy this bench. And sit on it."}},
    {"ada birdie.chr", "Teacher", "Ada Birdie", 1, 1, 1,
     "A primary teacher who grades every shot with a gold star or a stern look. Keeps spare pencils in her golf "
     "bag, just in case.",
     {"Good morning, class! I mean, course!", "Gold star for that one!", "Easy as ABC.",
      "A nice, fair question.", "This hole needs to see me after class.", "Let's try that again, shall we?",
      "We learn from our mistakes.", "FORE! Eyes front, everyone!", "Trees are for climbing, not chipping.",
      "Splash! That's a lesson in buoyancy.", "What a lovely view for a field trip.",
      "That needs tidying. Like a messy desk.", "Look, a little friend!", "We wait our turn nicely.",
      "Time for a juice break.", "Lovely and refreshing.", "Is it lunchtime yet?", "Yummy. Back to work!",
      "I need a little sit down.", "A bench! Time for story hour."}},
    {"bruno sandwedge.chr", "Chef", "Bruno Sandwedge", 4, 16, 0,
     "A chef who treats every round like a recipe: a pinch of luck, a dash of slice and far too much sand. "
     "Brings his own pepper grinder.",
     {"Let's cook up a round!", "Perfectly seasoned!", "A piece of cake. Literally.", "A well-balanced dish.",
      "This hole is over-spiced!", "Burnt it.", "Too much salt on that one.", "FORE! Hot plate coming through!",
      "That tree needs trimming. Julienne.", "Poached. My ball is poached.", "A view to savour.",
      "That building is undercooked.", "A little duck! With orange sauce? No!", "The kitchen is slow today.",
      "I need a drink to deglaze.", "Ah, a fine vintage.", "My stomach is rumbling.", "Chef's kiss. Delicious.",
      "My legs are simmering.", "A bench! Let the dough rest."}},
    {"cora fairweather.chr", "Pilot", "Cora Fairweather", 9, 6, 1,
     "A pilot who reads the wind like a flight plan and still lands in bunkers. Announces every drive as a "
     "departure.",
     {"Cleared for take-off!", "Smooth landing!", "Autopilot could do this one.",
      "Nice and steady altitude.", "Heavy turbulence ahead.", "Missed the runway.",
      "Let's call that a go-around.", "FORE! Incoming traffic!", "Tree on the flight path!",
      "Splashdown. Not ideal.", "What a view from up here!", "That's an eyesore from any altitude.",
      "Bird strike warning!", "Holding pattern again?", "Cabin crew, water please.", "Refuelled!",
      "Any peanuts on this flight?", "Ready for the next leg.", "Jet lag is catching up.",
      "Bench sighted. Prepare to land."}},
    {"dev longdrive.chr", "Engineer", "Dev Longdrive", 14, 17, 0,
     "An engineer who calculates launch angles on a pocket calculator and hits it miles, just never in a "
     "straight line.",
     {"Systems check: all go!", "Right on target!", "Under-engineered hole.", "Within tolerance.",
      "This hole needs a redesign.", "A slight calibration error.", "Back to the drawing board.",
      "FORE! Projectile launched!", "Tree: unexpected obstacle.", "Ball waterproofing failed.",
      "An elegant piece of landscape design.", "Who signed off on that build?", "Wildlife in the test zone!",
      "Throughput on this course is awful.", "Coolant required.", "Systems cooled.", "Low on fuel.",
      "Power restored!", "Battery at five percent.", "A bench. Structural and restful."}},
    {"elsa greenway.chr", "Gardener", "Elsa Greenway", 12, 10, 1,
     "A gardener who checks the grass height before the scorecard. Talks to the trees, and says they talk back.",
     {"What lovely turf!", "Landed on the softest grass.", "A gentle hole, like a rose bed.",
      "Nicely planted, this one.", "A thorny hole, this.", "Oops, into the weeds.",
      "That one needs pruning.", "FORE! Mind the flower beds!", "Hello, old tree. Sorry!",
      "That pond needs more lilies.", "What a beautiful garden!", "That needs some ivy over it.",
      "A hedgehog! How sweet.", "Waiting is like watching grass grow.", "Time to water the gardener.",
      "Just what the roots needed.", "I could eat a whole salad bar.", "Fresh and lovely.",
      "My back says no more weeding.", "A bench under a tree. Perfect."}},
    {"felix puttnam.chr", "Librarian", "Felix Puttnam", 2, 2, 0,
     "A librarian who plays in complete silence and glares at anyone who shouts fore. Keeps his score in "
     "alphabetical order.",
     {"Shh. Let us play quietly.", "A well-catalogued shot.", "A short story of a hole.",
      "A solid chapter.", "An epic of a hole.", "Misfiled.", "That page is torn.",
      "Fore. Quietly, please.", "That tree is overdue for a trim.", "Soggy, like a dropped novel.",
      "A view worthy of a poem.", "That building has no index.", "A squirrel! Please be quiet.",
      "This queue is longer than a novel.", "Tea, please. Very quietly.", "Ah, lovely tea.",
      "Is there a reading room with biscuits?", "Nourished for the sequel.", "My spine needs a rest.",
      "A bench. A fine reading spot."}},
    {"robin fairway.pro", "Golf Pro", "Robin Fairway", 5, 17, 0,
     "A touring pro with a steady swing and a lucky coin. Signs autographs between shots and never misses a "
     "chance to practise putting.",
     {"Tour day! Let's give them a show.", "Right down the middle!", "Birdie time, for sure.",
      "A proper test of golf.", "This is a championship hole.", "The crowd moved. Honest.",
      "Even pros have bad days.", "FORE! Heads up, everybody!", "That tree is playing defence.",
      "Water. My old enemy.", "A view fit for the trophy photo.", "That spoils the highlight reel.",
      "A fan with feathers!", "The group ahead is slower than a putt.", "Hydration is key.",
      "Back in the zone.", "I need a snack before the turn.", "Fuelled for the back nine.",
      "The tour is long, my legs are short.", "A bench. Time to study the card."}},
};

// Layout of one record. The title is at 0 and the name at 16, each up to 15 bytes. Single bytes
// follow at 32 to 34, 36, 37, 39 and 40. The description sits at 48 and ends by 558. The twenty
// sayings fill 560 to 1559. The ten-byte table for .pro files is at 1810. Everything else stays
// zero.
constexpr std::size_t kRecordSize = 1826;

// Writes no terminator: the buffer is zero-filled and each caller passes a max one below its slot
// size, so a zero always follows the text. The caller must make sure at + max fits inside out,
// because no bound is checked here.
void put_text(Bytes& out, std::size_t at, std::string_view s, std::size_t max) {
  std::size_t n = std::min(s.size(), max);
  std::memcpy(out.data() + at, s.data(), n);
}

// ------------------------------------------------------------------ stories

struct Story {
  // Searched for in the requested file name with words::has. The first story in table order whose
  // word matches is chosen.
  std::string_view word;
  // A title line with a leading space, then four prompts. Each prompt contains PARTNER and is
  // followed by three replies indented by one space, running from warm to plain to sour.
  std::string_view text;
};

// The order of the table matters: a file name that holds two of these words gets the earlier
// story.
const Story STORIES[] = {
    {"OpeningDay",
     " Opening Day\n"
     "Big day, PARTNER! First round on a brand new course!\n"
     " I've been counting down the days!\n"
     " Let's see if it lives up to the brochure.\n"
     " New courses are just old fields with flags.\n"
     "The ribbon is cut, PARTNER. Will you take the first shot?\n"
     " It would be an honour!\n"
     " Fine, but nobody film it.\n"
     " Only if the ribbon pays my green fee.\n"
     "The greens are so fresh, PARTNER. Smell that grass!\n"
     " Like a summer morning in a bottle.\n"
     " It smells like grass. Because it is grass.\n"
     " It smells like my hay fever.\n"
     "Same time next year, PARTNER?\n"
     " Same time every week!\n"
     " If the weather holds.\n"
     " If the course is still standing.\n"},
    {"ClubhouseRumours",
     " Clubhouse Rumours\n"
     "Did you hear, PARTNER? The club pro is secretly left-handed!\n"
     " What a scandal! Tell me more!\n"
     " I don't really follow gossip.\n"
     " I heard he is secretly bad at golf.\n"
     "They say the snack bar is getting a new chef, PARTNER.\n"
     " I hope he makes those lovely pies!\n"
     " As long as the coffee stays hot.\n"
     " Another chef, same soggy chips.\n"
     "Rumour has it there's a ghost on the seventh, PARTNER.\n"
     " A golfing ghost! How exciting!\n"
     " Probably just the groundskeeper.\n"
     " Great. Another thing to slice into.\n"
     "Don't tell anyone I told you, PARTNER.\n"
     " My lips are sealed!\n"
     " I won't. Probably.\n"
     " Too late. I've told everyone.\n"},
    {"RainCheck",
     " Rain Check\n"
     "Looks like rain, PARTNER. Shall we play anyway?\n"
     " A little rain never hurt anyone!\n"
     " Let's give it a few holes.\n"
     " I'm not made of waterproof stuff.\n"
     "The bunkers are puddles now, PARTNER!\n"
     " Sand castles are out, mud pies are in!\n"
     " Well, at least they're soft.\n"
     " Now they're just ponds with attitude.\n"
     "My umbrella blew inside out, PARTNER.\n"
     " We can share mine!\n"
     " That happens in this wind.\n"
     " Mine blew into the lake.\n"
     "Rain check for next Tuesday, PARTNER?\n"
     " Wouldn't miss it, sun or storm!\n"
     " Let me check the forecast.\n"
     " Only if it's dry. Bone dry.\n"},
    {"SecondChances",
     " Second Chances\n"
     "I shanked it into the car park, PARTNER. Can I take a mulligan?\n"
     " Of course! Everyone deserves a second go.\n"
     " Just this once.\n"
     " Rules are rules. Count it.\n"
     "I've decided to take lessons again, PARTNER.\n"
     " Good for you! Never too late.\n"
     " That's probably wise.\n"
     " Ask for a refund on the last ones.\n"
     "This hole nearly beat me last time, PARTNER.\n"
     " Today is your day, I can feel it!\n"
     " Let's see how it goes.\n"
     " It'll beat you again.\n"
     "Thanks for sticking with me, PARTNER.\n"
     " Any time. That's what partners do!\n"
     " No problem.\n"
     " I had nothing better to do.\n"},
    {"TheLostBall",
     " The Lost Ball\n"
     "Have you seen my ball, PARTNER? It went in the long grass.\n"
     " I'll help you look!\n"
     " Five minutes, then we move on.\n"
     " It's gone. Let it go.\n"
     "I found three balls, PARTNER, but none of them are mine!\n"
     " Free balls! Lucky day!\n"
     " Check the markings.\n"
     " That's stealing from the rough.\n"
     "Wait, PARTNER. Is that a squirrel with my ball?\n"
     " Cheeky little thing! Go get it!\n"
     " I think it is.\n"
     " Even the wildlife is against you.\n"
     "I'll drop one here and take the penalty, PARTNER.\n"
     " Very sporting of you!\n"
     " That's the rule.\n"
     " Should have hit it straight.\n"},
    {"BirdWatchers",
     " Bird Watchers\n"
     "Look up, PARTNER! A heron on the water hazard!\n"
     " How majestic!\n"
     " Oh yes, I see it.\n"
     " It's eyeing my sandwich.\n"
     "I brought my binoculars, PARTNER. Want to see?\n"
     " Yes please! What a treat.\n"
     " Maybe on the next tee.\n"
     " I'm here to golf, not squint.\n"
     "That was a birdie, PARTNER. A real one, flying over the green.\n"
     " Ha! Best birdie of the day!\n"
     " Nice spot.\n"
     " The only birdie I'll see today.\n"
     "Shall we keep a bird list, PARTNER?\n"
     " Let's! I'll bring a notebook.\n"
     " Sure, if you write it.\n"
     " Write down 'pigeon' and be done.\n"},
    {"GardenParty",
     " Garden Party\n"
     "The club is holding a garden party, PARTNER! Are you coming?\n"
     " Wouldn't miss it for the world!\n"
     " I might drop in.\n"
     " Only if there's no dancing.\n"
     "They've put flower beds around the eighteenth, PARTNER.\n"
     " They look wonderful!\n"
     " Nice touch, I suppose.\n"
     " More things to hit the ball into.\n"
     "There's a cake shaped like a golf ball, PARTNER!\n"
     " I'll have the dimpled slice!\n"
     " Is it chocolate?\n"
     " It's probably as hard as one too.\n"
     "What a lovely afternoon, PARTNER.\n"
     " The best party of the year!\n"
     " It was pleasant.\n"
     " My shoes are full of lawn.\n"},
    {"TheMulligan",
     " The Mulligan\n"
     "PARTNER, do you believe in the mulligan?\n"
     " It's the kindest rule in golf!\n"
     " Only in friendly rounds.\n"
     " It's just cheating with manners.\n"
     "I used my mulligan on the first tee, PARTNER.\n"
     " Smart to get it out of the way!\n"
     " Bold choice.\n"
     " And it was still terrible.\n"
     "Can I borrow your mulligan, PARTNER?\n"
     " Take it, with my blessing!\n"
     " Just this once.\n"
     " Get your own.\n"
     "No more mulligans today, PARTNER. I promise.\n"
     " I believe in you!\n"
     " We'll see.\n"
     " I've heard that before.\n"},
    {"TheApprentice",
     " The Apprentice\n"
     "PARTNER, the greenkeeper has a new apprentice!\n"
     " Welcome aboard, young one!\n"
     " Good, the course needs more hands.\n"
     " Let's hope they know grass from weeds.\n"
     "The apprentice mowed a smiley face into the fairway, PARTNER.\n"
     " That's adorable!\n"
     " Creative, I'll give them that.\n"
     " My ball landed in the frown.\n"
     "I gave the apprentice a tip, PARTNER. Keep the tees straight.\n"
     " Great advice!\n"
     " Sensible.\n"
     " They'll still be crooked.\n"
     "One day that apprentice will run this place, PARTNER.\n"
     " And we'll be proud!\n"
     " Could be.\n"
     " Then I'm moving clubs.\n"},
    {"FirstDate",
     " First Date\n"
     "PARTNER, I brought my date to the course. Is that strange?\n"
     " It's romantic!\n"
     " As long as they like golf.\n"
     " Nothing says love like a bogey.\n"
     "My date just hit a better drive than me, PARTNER.\n"
     " A keeper, then!\n"
     " That happens.\n"
     " Time to break up.\n"
     "We're sharing a buggy, PARTNER. Is that too soon?\n"
     " Love at first ride!\n"
     " It saves walking.\n"
     " Watch the speed bumps.\n"
     "I think it went well, PARTNER. Second date next week?\n"
     " Invite me to the wedding!\n"
     " Good luck.\n"
     " Bring a better putter.\n"},
    {"TimeCapsule",
     " The Time Capsule\n"
     "PARTNER, we're burying a time capsule by the clubhouse!\n"
     " What a wonderful idea!\n"
     " What goes in it?\n"
     " Put my slice in and bury it deep.\n"
     "I'm putting in my first scorecard, PARTNER.\n"
     " Future golfers will be inspired!\n"
     " That's a nice memento.\n"
     " Future golfers will laugh.\n"
     "What would you put in, PARTNER?\n"
     " My lucky ball marker!\n"
     " Maybe a tee.\n"
     " The receipt for my clubs.\n"
     "See you in fifty years, PARTNER.\n"
     " I'll be here with my putter!\n"
     " If my knees hold up.\n"
     " I'll still be three-putting.\n"},
    {"TheGadget",
     " The Gadget\n"
     "PARTNER, look at my new gadget! It measures the wind.\n"
     " How clever!\n"
     " Does it actually work?\n"
     " It measures how much you wasted.\n"
     "It says the green breaks left, PARTNER.\n"
     " Trust the machine!\n"
     " Worth a try.\n"
     " It broke right.\n"
     "Now it's beeping, PARTNER. Is that bad?\n"
     " It's cheering you on!\n"
     " Check the battery.\n"
     " It's begging for mercy.\n"
     "Maybe I'll just use my eyes, PARTNER.\n"
     " The classic way!\n"
     " Probably best.\n"
     " Those need batteries too.\n"},
    {"ThePodcast",
     " The Podcast\n"
     "PARTNER, I've started a golf podcast!\n"
     " I'll listen to every episode!\n"
     " What's it about?\n"
     " Another one?\n"
     "Can I interview you on the ninth tee, PARTNER?\n"
     " I'd be thrilled!\n"
     " Keep it short.\n"
     " Only if you edit out my swing.\n"
     "We've got twelve listeners now, PARTNER!\n"
     " Huge! Congratulations!\n"
     " That's a start.\n"
     " Eleven are your family.\n"
     "Next week's topic is bunkers, PARTNER.\n"
     " I'm an expert, sadly!\n"
     " Should be interesting.\n"
     " Call it 'Sand and Despair'.\n"},
};

}  // namespace

// Writes a heading and the theme name, then, for each key, "*" with the key in its original case,
// its description looked up in lower case, and a blank line. The list always closes with *END. A
// key equal to "end" in any case is skipped, so a list that already carries its terminator does
// not get a second one. For example, keys {"Fairway", "END"} with theme 1 give the Desert heading,
// then "*Fairway", the desert fairway line, and "*END".
Bytes key_text(const std::vector<std::string>& keys, std::uint32_t theme) {
  Bytes out;
  append(out, "Terrain descriptions\r\n\r\n");
  // theme % 4 keeps the index inside the table, so theme 5 is named Desert. terrain_text still
  // receives the raw 5 and so picks the non-desert wording.
  append(out, THEME_NAMES[theme % 4]);
  append(out, "\r\n\r\n");
  for (const auto& key : keys) {
    std::string low = util::lower(key);
    // Case-insensitive because the key has already been lowered.
    if (low == "end") continue;
    append(out, "*");
    append(out, key);
    append(out, "\r\n");
    append(out, terrain_text(low, theme));
    append(out, "\r\n\r\n");
  }
  append(out, "*END\r\n");
  return out;
}

// Three headed lines, each followed by its RGB triple. For example, theme 6 uses row 6 % 4 = 2,
// giving "195 205 200" as the ambient light.
Bytes lighting(std::uint32_t theme) {
  const auto& l = LIGHTING[theme % 4];
  Bytes out;
  append(out, "#AMBIENT\r\n");
  append(out, l[0]);
  append(out, "\r\n#DIFFUSE\r\n");
  append(out, l[1]);
  append(out, "\r\n#SPECULAR\r\n");
  append(out, l[2]);
  append(out, "\r\n");
  return out;
}

// Plain text with LF line ends between #CREDITS and #END. It is returned as a string, unlike the
// byte-vector builders.
std::string credits() {
  return "#CREDITS\n"
         "Brackenfold\n"
         "An open re-creation of a classic golf-course management game.\n"
         "\n"
         "THE FREE SET\n"
         "Every picture, sprite, texture and sound in this pack is drawn,\n"
         "synthesised or written by the program itself, in code.\n"
         "\n"
         "ENGINE\n"
         "The Brackenfold contributors\n"
         "\n"
         "ART\n"
         "Drawn with circles, rectangles and a great deal of optimism.\n"
         "\n"
         "SOUND\n"
         "Sine waves that went to finishing school.\n"
         "\n"
         "VOICES\n"
         "A choir of oscillators pretending to be golfers.\n"
         "\n"
         "MUSIC\n"
         "Seven notes, lovingly rearranged.\n"
         "\n"
         "WORDS\n"
         "Typed between rounds, mostly while waiting on the fifth tee.\n"
         "\n"
         "FONTS\n"
         "Fredoka and Nunito, under the SIL Open Font License.\n"
         "\n"
         "SPECIAL THANKS\n"
         "Everyone who tested, reported, patched and putted.\n"
         "\n"
         "No golf balls were harmed in the making of this game.\n"
         "Several hundred were lost, but we are told they are happy.\n"
         "\n"
         "SUPPORT\n"
         "If you enjoy Brackenfold, tell a friend or lend a hand with the project.\n"
         "\n"
         "Thank you for playing!\n"
         "Please replace your divots.\n"
         "#END\n";
}

// Lines starting with "*" are header comments. Each golfer line has a name, five numbers, ten hex
// skill digits in the order the header gives, and a rating.
std::string golfers() {
  return "* Famous golfers (Brackenfold free set)\n"
         "* name, body 0-7, skin 0-3, hat 0-9, shirt 0-9, pants 0-9, ten skills as hex digits and a rating:\n"
         "* power hitter, long driver, accurate driver, accurate irons, accurate putter, draw, fade, backspin, "
         "recovery, luck\n"
         "Ada Birdie, 4, 1, 2, 3, 1, 8AC9B76854 95\n"
         "Bruno Sandwedge, 1, 2, 0, 6, 2, C9867559A5 90\n"
         "Cora Fairweather, 5, 0, 4, 1, 7, 79BBA86745 92\n"
         "Dev Longdrive, 0, 3, 1, 4, 3, FE76565464 88\n"
         "Elsa Greenway, 6, 1, 6, 2, 5, 69AA9B8656 91\n"
         "Felix Puttnam, 2, 0, 3, 8, 0, 6789E66575 87\n"
         "Gus Ironside, 3, 2, 5, 5, 4, 99A9877766 85\n"
         "Hana Chipshot, 7, 3, 7, 9, 6, 58989B99A4 89\n"
         "Ivo Slicewell, 1, 1, 8, 0, 8, 7777777777 70\n"
         "Juno Backspin, 4, 2, 9, 7, 9, 6888777C86 84\n"
         "Kai Fairlane, 0, 0, 2, 6, 1, A99887A776 86\n"
         "Lena Drawshot, 5, 3, 0, 3, 2, 7AA88AD675 88\n"
         "Milo Roughly, 2, 1, 1, 1, 5, 87656577A3 65\n"
         "Nora Teebox, 6, 2, 3, 4, 7, 6676689766 75\n"
         "Otto Lofting, 3, 0, 6, 8, 0, 8676667A94 72\n"
         "Pia Greenside, 7, 1, 4, 2, 3, 5689A86685 80\n"
         "Quinn Overlap, 0, 2, 5, 9, 6, 9A8878897A 83\n"
         "Ruby Dimple, 4, 0, 7, 1, 9, 77899A7B86 86\n"
         "Sol Divot, 1, 3, 9, 7, 4, B8766678C7 78\n"
         "Tess Albatross, 5, 2, 1, 5, 8, DB98877786 93\n";
}

// Each type letter from A to K is used by exactly one celebrity, in alphabetical order.
std::string celebrities() {
  return "* Celebrities (Brackenfold free set)\n"
         "* name, type, skin 0-3, hair 0-4, shirt 0-9, pants 0-9\n"
         "* types: A action star, B pop singer, C politician, D comedian, E model, F fitness coach, G comic, H "
         "celebrity,\n"
         "* I film princess, J rock star, K basketball player\n"
         "Rex Thunder, A, 1, 2, 3, 4\n"
         "Lyra Starling, B, 0, 1, 7, 2\n"
         "Senator Pat Ledger, C, 2, 3, 0, 0\n"
         "Chuck Gaggle, D, 1, 0, 5, 3\n"
         "Vera Glimmer, E, 0, 4, 9, 1\n"
         "Fiona Flex, F, 3, 2, 2, 6\n"
         "Dot Quipley, G, 2, 1, 8, 5\n"
         "Max Headline, H, 0, 3, 1, 2\n"
         "Princess Aurelia, I, 1, 4, 6, 7\n"
         "Jett Amplifier, J, 3, 0, 4, 9\n"
         "Slam Dunkworth, K, 2, 2, 7, 8\n";
}

// Returns a copy of the first story whose word is found in the file name, or nullopt if none is
// found.
std::optional<std::string> story(std::string_view file_name) {
  for (const auto& s : STORIES)
    if (words::has(file_name, s.word)) return std::string(s.text);
  return std::nullopt;
}

// The lookup is exact, so a name in the wrong case or with a different extension gives nullopt. A
// matching name yields a zero-filled record of kRecordSize bytes. For example, "joe pro.glf" (s 8,
// t 17, f 0) sets byte 32 to 17, byte 33 to 0, byte 34 to 8, byte 36 to 8, byte 37 to 24 % 10 = 4,
// byte 39 to 0 and byte 40 to 8 % 5 = 3.
std::optional<Bytes> record(std::string_view lower_file_name) {
  for (const auto& r : RECORDS) {
    if (r.file != lower_file_name) continue;
    Bytes out(kRecordSize, 0);
    put_text(out, 0, r.title, 15);
    put_text(out, 16, r.name, 15);
    out[32] = r.t;
    // f is 0 or 1 in the table, so it sets bit 7 and s & 3 fills the low two bits. For example,
    // Iris Fussworth (f 1, s 3) gets 128 + 3 = 131.
    out[33] = static_cast<std::uint8_t>(r.f * 128 + (r.s & 3));
    out[34] = r.s;
    out[36] = static_cast<std::uint8_t>(r.s % 10);
    // Three times s, reduced to a last digit. For s 11 this gives 33 % 10 = 3.
    out[37] = static_cast<std::uint8_t>(((3 * r.s) % 256) % 10);
    out[39] = static_cast<std::uint8_t>(r.s & 3);
    out[40] = static_cast<std::uint8_t>(r.s % 5);
    put_text(out, 48, r.description, 511);
    for (std::size_t k = 0; k < 20; ++k) put_text(out, 560 + 50 * k, r.sayings[k], 49);
    // Only names ending in .pro get the ten fixed bytes at 1810. In the table that is robin
    // fairway.pro, and every other record keeps zeros there.
    if (lower_file_name.ends_with(".pro")) {
      static constexpr std::uint8_t pro[10] = {6, 7, 6, 7, 6, 5, 5, 4, 5, 6};
      std::memcpy(out.data() + 1810, pro, sizeof pro);
    }
    return out;
  }
  return std::nullopt;
}

Bytes top10() {
  struct Row {
    std::string_view golfer, course;
    std::uint32_t score;
  };
  // The scores fall by 800 from row to row, so the table is already in rank order.
  static constexpr Row rows[10] = {
      {"Ada Birdie", "Puttering Pines", 9000},     {"Felix Puttnam", "Saltmarsh Links", 8200},
      {"Cora Fairweather", "Red Mesa Dunes", 7400}, {"Dev Longdrive", "Coral Cove", 6600},
      {"Elsa Greenway", "Maple Hollow", 5800},      {"Bruno Sandwedge", "The Sandbox", 5000},
      {"Robin Fairway", "Lakeside Loop", 4200},     {"Gus Ironside", "Windy Knolls", 3400},
      {"Hana Chipshot", "Cliffside Greens", 2600},  {"Milo Roughly", "Somewhere Nice", 1800},
  };
  // Ten rows of 156 bytes each. Bytes 140 to 149 of each row stay zero.
  Bytes out(10 * 156, 0);
  for (std::uint32_t row = 0; row < 10; ++row) {
    std::size_t base = row * 156;
    // The golfer and course names each get a 64-byte slot and are cut at 63 bytes, so a zero byte
    // always follows them.
    put_text(out, base, rows[row].golfer, 63);
    put_text(out, base + 64, rows[row].course, 63);
    store_u32le(out, base + 128, rows[row].score);
    // The second value is the score divided by ten. For example, 9000 gives 900.
    store_u32le(out, base + 132, rows[row].score / 10);
    // The rank counts down, from 10 on the first row to 1 on the last.
    store_u32le(out, base + 136, 10 - row);
    // (row / 3) ^ 3 gives 3 for rows 0 to 2, 2 for rows 3 to 5 and 1 for rows 6 to 8. Row 9 gives
    // 3 ^ 3 = 0.
    std::uint16_t v = static_cast<std::uint16_t>((row / 3) ^ 3);
    store_u16le(out, base + 150, v);
    store_u32le(out, base + 152, 0xFFFFFFFFu);
  }
  return out;
}

// Puts "\r" before every "\n". Input must use bare LF: text that already has CRLF would come out
// with "\r\r\n".
Bytes crlf(std::string_view text) {
  Bytes out;
  // Reserves one extra byte for every 16 characters as a guess at the number of line breaks. The
  // vector still grows if there are more.
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

}  // namespace bk_core::freeset::text
