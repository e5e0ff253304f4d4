// The menu table: every mini-game once, in menu order, with its picture, title and badges.
#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "shell/levels_manager.h"
#include "shell/register.h"

namespace {
// Holds the fixed list of mini-games and turns it into the two forms other code asks for.
// BuildMenuTable makes the full SelLevelData rows and, on the way, registers an emoji sprite for
// each, so the picture a row names is defined by the time the table is returned. MenuPictures
// walks the same list but yields only names with picture and title, and registers nothing. The
// order of kRows is the order of both results, and it also numbers the entries, so moving or
// inserting a row shifts the index of those behind it.
struct Row {
    // Doubles as a key in two places: LevelsManager loads the template "gameLevels/" + name, and
    // the sprite is registered as "menu:" + name. It has to be unique, because
    // PrepareEntryAsReplay takes the first row that matches and a second sprite would share the
    // first one's name. Changing it means renaming the template as well.
    const char* name;
    // A string and not a single character, since an emoji takes several bytes and some here are
    // built from more than one code point, like the crow's.
    const char* emoji;  // the tile's picture
    // Text for people only; no lookup in the loader goes by it, so it can be reworded freely.
    const char* title;
    // The defaults let a plain row stop after its three strings. The flags are filled by position,
    // so a row that is only rewarded must write out the two before it: Level43 has false, false,
    // true, while Level2 needs just true, false. Swapping two of them still compiles and quietly
    // changes the badge.
    bool isNew = false, isHot = false, isRewarded = false;
};

// Menu order. Each game adds its row here when it lands; each has a picture of its own. A few are locked
// until a rewarded ad unlocks them (isRewarded).
const Row kRows[] = {
    {"Level2", "🌱", "Plant the Seeds", true, false},
    {"Level3", "🍉", "Melon Seeds"},
    {"Level10", "👟", "Shoe Spot"},
    {"Level23", "🐰", "Feed the Animals"},
    {"Level26", "🎄", "Decorate the Tree"},
    {"Level37", "🪆", "Arrange the Dolls"},
    {"Level43", "🔨", "Toolkit", false, false, true},
    {"Level49", "🔑", "Key Match"},
    {"PcSortingGame", "🖥️", "Set Up the PC", false, true},
    {"Level18Manager", "🍦", "Fruit Fun"},
    {"Level19Manager", "🧩", "Body Puzzle"},
    {"Level25Manager", "🗑️", "Garbage Sort"},
    {"Level27Manager", "🍽️", "Fruit Plates"},
    {"Level36Trigger", "🥄", "Spoons in Order"},
    {"Level52", "🦋", "Butterfly Wings"},
    {"Level28Order", "🍯", "Jar Order"},
    {"Level64", "📊", "Tower Order"},
    {"Level29Order", "🍨", "Scoops of Fun"},
    {"MemoryMatchController", "🃏", "Memory Pairs"},
    {"Level32Manager", "🦜", "Parrot Path"},
    {"Level48GameController", "🔵", "Dot Hunt"},
    {"Level5Manager", "⭐", "One Line Star"},
    {"Level13Boat", "🛶", "Tap to Save"},
    {"Level39", "🚗", "Safe Parking"},
    {"Level58Manager", "🏍️", "Bike Spin"},
    {"FreeFlow", "🔗", "Connect Pairs", true, false},
    {"MatchBottle", "🍾", "Match the Bottles", false, true, true},
    {"Level6", "🧯", "Rescue the Dog"},
    {"Level21", "🧺", "Balls in the Basket"},
    {"Level31Trigger", "🧊", "Ice Tower"},
    {"Level33Manager", "🥛", "Break the Glasses"},
    {"Level8Controller", "🧸", "Claw Machine"},
    {"Level15", "🍓", "Steady Spoon"},
    {"Level17Basket", "🍏", "Apple Catch"},
    {"Level22Spawner", "🖊️", "Pen Drop"},
    {"Level51Duck", "🦆", "Egg Hunt"},
    {"Level35Catcher", "🦀", "Claw the Crabs"},
    {"Level47", "🎈", "Balloon Pop"},
    {"Level30Manager", "🥥", "Cutting Edge"},
    {"Level44", "🪵", "Nail It In"},
    {"Level4", "💫", "Spot the Dark Star"},
    {"Level9Manager", "⏰", "Stop the Alarm"},
    {"Level24Manager", "🕯️", "Light the Candles"},
    {"Level63", "🐟", "Catch the Fish"},
    {"Level61", "🥒", "Cucumber Cut"},
    {"Level7", "🧽", "Clean the Door"},
    {"Level41Juicer", "🧃", "Fruit Juicer"},
    {"BottleCapOpener", "🧢", "Pop the Cap"},
    {"Level59", "🥤", "Sweet Dip"},
    {"Level34Bottle", "🧴", "Bottle Flip"},
    {"Level42Cat", "🐈", "Catch the Rat"},
    {"Level1", "🧨", "Defuse the Bomb"},
    {"Level16", "🪛", "Drill the Bolts"},
    {"Level20", "🪚", "Saw in Half"},
    {"Level38", "🌭", "Cut It Right"},
    {"Level14Manager", "🐝", "Hive Cutter"},
    {"FreeFlowManagerFill", "🟩", "One Line Fill", true, false},
    {"DotConnectLevelManager", "🔘", "Connect the Dots", true, false},
    {"CandyMatchController", "🍬", "Candy Count", true, false},
    {"PuzzleBlockGameController", "📦", "Puzzle Box", true, false},
    {"PuzzlePopManager", "🫧", "Pop It Puzzle", true, false},
    {"PencilGameController", "✏️", "Stack the Pencil", true, false},
    {"AnimalStackController", "🐘", "Animal Tower", true, false},
    {"BombChipsManager", "💣", "Bomb Chips", true, false},
    {"LineAroundManager", "🖍️", "Trace the Outline", true, false},
    {"BombChipsKissOrSlap", "💋", "Kiss or Slap"},
    {"GameManager_Sugarfold", "🍒", "Fruit Merge", true, false},
    {"BasketBall", "🏀", "Basketball", false, true},
    {"FruitDuelManager", "🗡️", "Fruit Duel", true, false},
    {"RedGreenLightManager", "🚦", "Red Light, Green Light", false, true},
    {"PingBallGameController", "🏓", "Ping-Ball Cup", true, false},
    {"FruitCutController", "🔪", "Knife Fruit Cut", true, false},
    {"CrowWaterGameController", "🐦‍⬛", "Thirsty Crow"},
    {"SpringBallController", "⚽", "Spring Ball"},
    {"IphoneBlastGameController", "📱", "Laser the Phone", false, true},
    {"TeethBurstManager", "🐊", "Crocodile Teeth"},
    {"ToMakeLoopForVegeies", "🥕", "Chop the Veggies", true, false},
    {"YellowRedCircleController", "🟡", "Orbit Circle"},
    {"GamePlayManagerScript", "💥", "Gun Simulator", true, false},
    {"SquidDestructionGameController", "🍪", "Candy Break", false, true},
    {"SquidGameController", "🪡", "Candy Needle"},
    {"HammerAndNailController", "🔩", "Hammer the Nail"},
    {"DressCutManager", "👗", "Dress Cut", true, false},
    {"DrawBridgeController", "🌉", "Bridge Blocks", false, true},
    {"ArrowsAndBallController", "🏹", "Save the Ball"},
    {"PartsMovement", "😜", "Funny Face", true, false},
    {"TargetGameController", "⭕", "Target Range", true, false},
    {"ChopstickGameController", "🥢", "Chopstick Drop", true, false},
    {"BottleTargetGameController", "🍶", "Bottle Shooting", true, false},
    {"CrossChickenGameController", "🐓", "Cross the Road", true, false},
    {"CandyBreakGameController", "🍫", "Candy Slicer", true, false},
    {"ArcherGameController", "🍎", "Apple Archer", true, false},
    {"AnimalVoice", "🐮", "Animal Sounds", true, false},
    {"BrainrotVoice", "🦈", "Meme Sounds", false, true},
    {"NumberVoice", "🔢", "Number Voice", true, false},
    {"GeneratePlatforms", "🐔", "Scream Chicken", true, false},
    {"BallBounceManager", "🎾", "Ball Bounce", true, false},
    {"FlyChickenManager", "🐣", "Flying Chicken", true, false},
    {"CarShapeController", "🚙", "Voice Car", true, false},
    {"MathQuiz", "🧮", "Maths Quiz", false, false, true},
    {"Locker", "🔐", "Locker Code"},
    {"PasswordGuess", "🤫", "Password"},
    {"BrainRotMemeGameController", "🤪", "Meme Test", true, false},
    {"BrainRotWhoIsRealGameController", "🕵️", "Who Is Real?"},
    {"BrainRotQuizGameController", "🌑", "Whose Shadow?"},
    {"FoodRankingController", "🍔", "Food Ranking", false, true},
    {"BrainRotShootingController", "🎯", "Meme Shooting"},
    {"BrainRotShootingChallengeGameController", "🔫", "Ten Shot Challenge"},
    {"BrainRotBattleGameControllewr", "👹", "Meme Battle"},
    {"DanceManager", "💃", "Dance Show", true, false},
    {"MonkeyDanceManager", "🐒", "Monkey Dance", true, false},
    {"SingingGameController", "🎤", "Singing Choir", true, false},
    {"BlobOperaGameController", "🎶", "Blob Opera", false, true},
    {"KeyBoardController", "⌨️", "3D Keyboard", true, false},
    {"LipsStretchController", "👄", "Lips Stretch", false, true},
};
}  // namespace

std::vector<SelLevelData> BuildMenuTable() {
    std::vector<SelLevelData> t;
    int i = 0;
    for (const Row& r : kRows) {
        SelLevelData d;
        d.nameLevel = r.name;
        // Must be the same string that the sprite is defined under below; Level2 becomes
        // "menu:Level2". The next-level picture reuses it, so one sprite serves both.
        d.sprLevel = std::string("menu:") + r.name;
        d.sprNextLevel = d.sprLevel;
        // Equals the row's position in the returned table: Level2 gets 0, Level3 gets 1, Level10
        // gets 2. NextLvlPlay depends on this when it steps gameIndex by position and then copies
        // selIndex into CurrentLevelNumber, which Row uses as a position again.
        d.selIndex = i++;
        d.isRewarded = r.isRewarded;
        // Derived from the two badges, so it cannot disagree with them. Being rewarded does not
        // count: Level43 is locked but has no tag, while MatchBottle is both hot and rewarded and
        // has one.
        d.isTag = r.isNew || r.isHot;
        d.isNew = r.isNew;
        d.isHot = r.isHot;
        d.title = r.title;
        engine::SpriteDef pic;
        pic.name = d.sprLevel;
        pic.shape = engine::SpriteShape::Emoji;
        pic.text = r.emoji;
        // The same square size for each picture, so the tiles match whatever emoji they show.
        pic.size = {2.2f, 2.2f};
        // A side effect of building the table: calling this function again defines the same sprite
        // names a second time.
        engine::Sprites::Define(pic);
        t.push_back(d);
    }
    return t;
}

std::vector<std::pair<std::string, std::string>> MenuPictures() {
    std::vector<std::pair<std::string, std::string>> v;
    // The first part is made a std::string because two plain C strings cannot be joined with +.
    // Level2 gives its name paired with the seedling emoji, a bar and "Plant the Seeds"; a title
    // or emoji with a bar of its own would blur where one part ends.
    for (const Row& r : kRows) v.push_back({r.name, std::string(r.emoji) + "|" + r.title});
    return v;
}
