/*
 * Reads the command line into LaunchOptions and then fills the gaps from the ovira.ini in the base
 * folder and from compiled defaults. Options are applied from left to right, so a repeated
 * single-value option keeps its last value, and the first one refused ends the parsing with its
 * name in the refusal text. The ini is read only after the whole command line, and it fills only
 * what is still empty or not marked as given; this is why several options set a "Given" flag
 * beside their value. The client data folder is settled before the tables folder, and that before
 * the monster file, because each is derived from the one before.
 */
#include "app/launch_options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "app/data_sources.h"
#include "config/client_profile.h"
#include "config/ini_text.h"
#include "plataforma/atomic_file.h"
#include "plataforma/base_folder.h"

namespace ovira::client {

// Some literals are split after \xB5 because the 'e' that follows would be read as one more hex
// digit.
const char* const usageText =
    "usage: ovira --client-data DIR (--cs host:port | --gs host:port | --demo) [--account A --password P --char NAME] [--server N]\n"
    "             [--size WxH] [--headless] [--auto script] [--duration S] [--shots DIR] [--shot-every S] [--log FILE] [--monster-data Monster.txt]\n"
    "             [--font file.ttf] [--tables DIR] [--demo-map N --demo-pos X Y] [--no-grass] [--no-shadow]\n"
    "             [--fps N (0 = unlimited)] [--vsync 0|1] [--interp 0|1] [--hd-dir DIR|nenhuma] [--tripulacao-intro 0|1]\n"
    "             [--brilho-armas melhorado|4217] [--brilho-qualidade baixa|media|alta] [--brilho-outros reduzido|completo]\n"
    "             [--bloom 0|1] [--bloom-intensidade X] [--bloom-raio X] [--bloom-qualidade baixa|alta] [--distorcao-calor 0|1]\n"
    "             [--antiserrilhado 0|2|4|8] [--rt 0|1] [--rt-qualidade baixa|media|alta] [--rt-resolucao meia|cheia]\n"
    "             [--rt-sombras 0|1] [--rt-oclusao 0|1] [--rt-forca 0..1] [--rt-raio-ao 50..800] [--rt-dump N]\n"
    "             [--texturas baixa|media|alta] [--gl 3.3]\n"
    "             [--tela ROTEIRO] [--cadastrar EMAIL]   (docs/cliente/37: login antes do servidor e cadastro)\n"
    "  (as escolhas do jogador ficam no registro e na janela Configura\xC3\xA7\xC3\xB5" "es; estas op\xC3\xA7\xC3\xB5" "es s\xC3\xB3 valem nesta execu\xC3\xA7\xC3\xA3o)\n";

namespace {

// Numbers are read as prefixes, as the C library reads them: leading blanks,
// an optional sign, then as many characters as form a number; none gives 0.
// Base 0 takes the C prefixes ("0x", "0").
int readInteger(const std::string& text, int base = 10) {
    // Values outside the int range are clamped, including those strtoll itself has already
    // limited: "12abc" gives 12 and "99999999999" gives 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, base);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A real number read as a prefix like the others ("abc" reads as 0; a
// negative time is an option's "off"); false for "nan", "inf" and anything
// too large to be finite, which no option can use.
bool readReal(const std::string& text, double& out) {
    // A number too large for a double comes back from strtod as infinity, so the finite test
    // catches it too. On refusal the output keeps its old value.
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

// The same for a float field: the value must also be finite as a float.
bool readReal(const std::string& text, float& out) {
    double value = 0;
    // "1e39" is finite as a double but above the largest float, about 3.4e38, so it is refused
    // here before the cast.
    if (!readReal(text, value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

// The run's length must be a number: a mistyped one would read as 0, the
// run without an end, and an unattended run would then never stop.
bool readDuration(const std::string& text, double& out) {
    char* end = nullptr;
    // strtod leaves end at the start of the text when it finds no number, so "abc" and an empty
    // value are refused while "10x" still reads as 10. Words such as "inf" pass this test and are
    // refused by readReal.
    std::strtod(text.c_str(), &end);
    return end != text.c_str() && readReal(text, out);
}

// Keeps "no number here" apart from "a number too large", because the pair reader lets the first
// pass as a short read and reports the second as an error.
enum class Scan { kNone, kRead, kTooLarge };

// One "%d" of a scanf format: blanks, a sign, decimal digits. A number that
// does not fit an int is reported instead of read, so it can be refused.
Scan scanInt(const char*& text, int& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like an overflow. The text pointer moves on only after a good read.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) return Scan::kNone;
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return Scan::kTooLarge;
    text = end;
    out = static_cast<int>(value);
    return Scan::kRead;
}

// "%d<separator>%d" as sscanf reads it, storing each number as it is read.
// Returns how many were read, or -1 when a number does not fit an int.
int scanIntPair(const std::string& value, char separator, int& first, int& second) {
    // "1024x768" stores 1024, steps over the 'x', stores 768 and returns 2. "1024" alone returns 1
    // and leaves the second field as it was. When the second number is too large, the first has
    // already been stored although -1 is returned.
    const char* at = value.c_str();
    int number = 0;
    const Scan a = scanInt(at, number);
    if (a != Scan::kRead) return a == Scan::kTooLarge ? -1 : 0;
    first = number;
    if (*at != separator) return 1;
    ++at;
    const Scan b = scanInt(at, number);
    if (b != Scan::kRead) return b == Scan::kTooLarge ? -1 : 1;
    second = number;
    return 2;
}

uint32_t readHex(const std::string& text) {
    // Accepts the digits with or without "0x" and clamps to 32 bits: "1F" gives 31 and "1FFFFFFFF"
    // gives 0xFFFFFFFF. Text without a hex number gives 0.
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 16);
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// The arguments after the option name, one value each; missing ones are empty.
class Arguments {
public:
    Arguments(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}
    bool done() const { return next_ >= argc_; }
    // The next word is handed out whatever it looks like, so an option that lacks its value takes
    // the following option's name as that value. At the end of the line the result is empty, which
    // the integer readers turn into 0.
    std::string take() {
        if (next_ >= argc_) {
            ++next_;
            return {};
        }
        return argv_[next_++];
    }

private:
    int argc_;
    const char* const* argv_;
    // Starts at 1 to skip the program's name.
    int next_ = 1;
};

// The path is taken as UTF-8. With the error code overload a missing or unreadable path answers
// false instead of throwing.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), ec);
}

// Options that set one field from one value of their kind; none when the
// name is not one of them, else whether the value was taken.
std::optional<bool> applyFieldOption(const std::string& name, Arguments& args, LaunchOptions& o) {
    // Each table pairs a name with a pointer to the member it sets, so a new option of one of
    // these kinds needs just a row here and its field in LaunchOptions.
    struct TextOption {
        const char* name;
        std::string LaunchOptions::*field;
    };
    // These values are stored as typed, even those that look like numbers or switches; nothing
    // here checks them.
    static const TextOption kTextOptions[] = {
        {"--client-data", &LaunchOptions::clientData},
        {"--tables", &LaunchOptions::tables},
        {"--cs", &LaunchOptions::cs},
        {"--gs", &LaunchOptions::gs},
        {"--account", &LaunchOptions::account},
        {"--brilho-armas", &LaunchOptions::brilhoArmas},
        {"--brilho-qualidade", &LaunchOptions::brilhoQualidade},
        {"--brilho-outros", &LaunchOptions::brilhoOutros},
        {"--rastro-arma", &LaunchOptions::rastroArma},
        {"--bloom", &LaunchOptions::bloom},
        {"--bloom-intensidade", &LaunchOptions::bloomIntensidade},
        {"--bloom-raio", &LaunchOptions::bloomRaio},
        {"--bloom-qualidade", &LaunchOptions::bloomQualidade},
        {"--distorcao-calor", &LaunchOptions::distorcaoCalor},
        {"--antiserrilhado", &LaunchOptions::antiserrilhado},
        {"--rt", &LaunchOptions::rayTracing},
        {"--rt-sombras", &LaunchOptions::rtSombras},
        {"--rt-oclusao", &LaunchOptions::rtOclusao},
        {"--rt-qualidade", &LaunchOptions::rtQualidade},
        {"--rt-resolucao", &LaunchOptions::rtResolucao},
        {"--rt-forca", &LaunchOptions::rtForca},
        {"--rt-raio-ao", &LaunchOptions::rtRaioAo},
        {"--brilho-armaduras", &LaunchOptions::brilhoArmaduras},
        {"--brilho-asas", &LaunchOptions::brilhoAsas},
        {"--interface", &LaunchOptions::interfaceStyle},
        {"--password", &LaunchOptions::password},
        {"--char", &LaunchOptions::character},
        {"--config", &LaunchOptions::configFile},
        {"--macro-file", &LaunchOptions::macroFile},
        {"--auto", &LaunchOptions::autoScript},
        {"--tela", &LaunchOptions::screenScript},
        {"--cadastrar", &LaunchOptions::registerEmail},
        {"--shots", &LaunchOptions::shotsDir},
        {"--log", &LaunchOptions::logFile},
        {"--monster-data", &LaunchOptions::monsterData},
        {"--font", &LaunchOptions::fontFile},
        {"--trace", &LaunchOptions::traceFile},
        {"--texturas", &LaunchOptions::texturas},
        {"--conteudo", &LaunchOptions::contentUrl},
        {"--fotos-atualizacao", &LaunchOptions::updateShotsDir},
    };
    struct IntOption {
        const char* name;
        int LaunchOptions::*field;
    };
    // These go through readInteger: a word that is not a number gives 0 and does not refuse the
    // command line.
    static const IntOption kIntOptions[] = {
        {"--rt-dump", &LaunchOptions::rtDump},
        {"--server", &LaunchOptions::serverIndex},
        {"--volume", &LaunchOptions::volume},
        {"--server-group", &LaunchOptions::serverGroup},
        {"--demo-map", &LaunchOptions::demoMap},
        {"--force-action", &LaunchOptions::forceAction},
        {"--demo-monsters", &LaunchOptions::demoMonsters},
        {"--demo-class", &LaunchOptions::demoClass},
        {"--demo-hero", &LaunchOptions::demoHero},
        {"--glow-quality", &LaunchOptions::glowQuality},
        {"--demo-npcs", &LaunchOptions::demoNpcs},
        {"--demo-maquina", &LaunchOptions::demoMachine},
        {"--demo-bau", &LaunchOptions::demoVault},
        {"--demo-treinador", &LaunchOptions::demoTrainer},
        {"--demo-classes", &LaunchOptions::demoClassLimit},
    };
    struct SecondsOption {
        const char* name;
        double LaunchOptions::*field;
    };
    static const SecondsOption kSecondsOptions[] = {
        {"--abrir-criacao", &LaunchOptions::openCreationAfter},
        {"--selecionar", &LaunchOptions::selectAfter},
        {"--shot-every", &LaunchOptions::shotEvery},
        {"--flow-shots", &LaunchOptions::flowShots},
    };
    struct FlagOption {
        const char* name;
        bool LaunchOptions::*field;
    };
    // Flags take no value, so the word after one is read as the next option.
    static const FlagOption kFlagOptions[] = {
        {"--headless", &LaunchOptions::headless},
        {"--toque", &LaunchOptions::touch},
        {"--controle-virtual", &LaunchOptions::virtualController},
        {"--demo", &LaunchOptions::demo},
        {"--manual", &LaunchOptions::manual},
        {"--mute", &LaunchOptions::mute},
        {"--pick-char", &LaunchOptions::pickCharacter},
        {"--demo-cs", &LaunchOptions::demoConnectServer},
        {"--no-ui", &LaunchOptions::noUi},
        {"--draw-always", &LaunchOptions::drawAlways},
        {"--montar-sempre", &LaunchOptions::buildAlways},
        {"--despejo", &LaunchOptions::frameText},
        {"--recursos", &LaunchOptions::resourcesReport},
        {"--fotos-carga", &LaunchOptions::loadShots},
        {"--sem-atualizar", &LaunchOptions::skipUpdate},
    };

    for (const auto& opt : kTextOptions) {
        if (name == opt.name) {
            // The member access in opt.field binds before the .* operator, so this reads as
            // o.*(opt.field).
            o.*opt.field = args.take();
            return true;
        }
    }
    for (const auto& opt : kIntOptions) {
        if (name == opt.name) {
            o.*opt.field = readInteger(args.take());
            return true;
        }
    }
    for (const auto& opt : kSecondsOptions) {
        // Unlike the integers, these can refuse the command line, for "nan", "inf" or a value too
        // large.
        if (name == opt.name) return readReal(args.take(), o.*opt.field);
    }
    if (name == "--duration") return readDuration(args.take(), o.duration);
    for (const auto& opt : kFlagOptions) {
        if (name == opt.name) {
            o.*opt.field = true;
            return true;
        }
    }

    // An empty optional means the name is unknown here and applyOption goes on looking; false
    // would mean the name was known and its value refused.
    return std::nullopt;
}

// Applies one option; false refuses the command line.
bool applyOption(const std::string& name, Arguments& args, LaunchOptions& o) {
    if (const std::optional<bool> taken = applyFieldOption(name, args, o)) return *taken;
    if (name == "--tripulacao-intro") {
        o.tripulacaoIntro = readInteger(args.take()) != 0 ? 1 : 0;
    } else if (name == "--hd-dir") {
        o.hdDir = args.take();
        // Marks the choice as made, so the ini's HD folder is ignored even when the value given
        // here is empty.
        o.hdDirGiven = true;
    } else if (name == "--size") {
        // Two numbers are a size; the settings judge it when it is applied
        // and keep their own for a size they refuse.
        if (scanIntPair(args.take(), 'x', o.width, o.height) != 2) return false;
        o.sizeGiven = true;
    } else if (name == "--mouse") {
        // Numbers that cannot be read leave the fields; numbers too large
        // for them refuse the command line.
        if (scanIntPair(args.take(), ':', o.mouseX, o.mouseY) < 0) return false;
    } else if (name == "--teclado-simulado") {
        float value = 0.0f;
        if (!readReal(args.take(), value)) return false;
        // The value is limited to 0 to 0.8: "1.5" becomes 0.8 and "-1" becomes 0.
        if (value > 0.8f) value = 0.8f;
        if (value < 0.0f) value = 0.0f;
        o.simulatedKeyboard = value;
    } else if (name == "--demo-pos") {
        // Two separate statements fix the order in which the words are taken, X first and then Y.
        o.demoX = readInteger(args.take());
        o.demoY = readInteger(args.take());
    } else if (name == "--fps") {
        const int value = readInteger(args.take());
        // A negative rate becomes 0, which means unlimited.
        o.fps = value < 0 ? 0 : value;
    } else if (name == "--vsync") {
        o.vsync = readInteger(args.take()) != 0 ? 1 : 0;
    } else if (name == "--interp") {
        o.interpolate = readInteger(args.take()) != 0;
    } else if (name == "--facing") {
        if (!readReal(args.take(), o.facing)) return false;
    } else if (name == "--demo-equip") {
        if (!parseDemoList(args.take(), o.demoEquipment)) return false;
    } else if (name == "--demo-chao") {
        if (!parseDemoList(args.take(), o.demoGround)) return false;
    } else if (name == "--demo-quest") {
        const std::string value = args.take();
        // "5:0x1F" gives quest 5, since the decimal read stops at the colon, and state 31, since
        // base 0 accepts the hex prefix. Only the low byte of the state is kept, so 0x1FF becomes
        // 255. Without a colon the state keeps its earlier value.
        o.demoQuest = readInteger(value);
        const size_t colon = value.find(':');
        if (colon != std::string::npos) o.demoQuestState = readInteger(value.substr(colon + 1), 0) & 0xFF;
    } else if (name == "--demo-skills") {
        const std::string value = args.take();
        size_t pos = 0;
        // Splits at commas and skips empty pieces: "3,,7" adds 3 and 7, and an empty value adds
        // nothing. The last piece sets pos one past the size, which ends the loop. Giving the
        // option again appends to the list.
        while (pos <= value.size()) {
            size_t end = value.find(',', pos);
            if (end == std::string::npos) end = value.size();
            if (end > pos) o.demoSkills.push_back(readInteger(value.substr(pos, end - pos)));
            pos = end + 1;
        }
    } else if (name == "--demo-clima") {
        o.demoWeather = readHex(args.take());
    } else if (name == "--demo-ext") {
        o.demoExt = readHex(args.take());
    } else if (name == "--cam") {
        // Takes four words in this order: pitch, yaw, distance, field of view. The flag is set
        // only once all four have been read; a bad one refuses the command line.
        for (float LaunchOptions::*field :
             {&LaunchOptions::camPitch, &LaunchOptions::camYaw, &LaunchOptions::camDistance, &LaunchOptions::camFov}) {
            if (!readReal(args.take(), o.*field)) return false;
        }
        o.camGiven = true;
    } else if (name == "--cam-z") {
        if (!readReal(args.take(), o.camZ)) return false;
        o.camZGiven = true;
    } else if (name == "--no-grass") {
        o.grass = false;
        o.grassGiven = true;
    } else if (name == "--no-shadow") {
        o.noShadow = true;
        o.shadowGiven = true;
    } else if (name == "--gl") {
        // Only "3.3" asks for that context; any other version leaves the usual one.
        o.gl33 = args.take() == "3.3";
    } else if (name == "--profile") {
        // Each profile has an English and a Portuguese name, matched exactly, capitals included.
        // Another word is refused, so a typing error cannot quietly pick a profile.
        const std::string word = args.take();
        if (word == "extended" || word == "estendido") {
            o.extendedProfile = true;
        } else if (word == "legacy" || word == "legado") {
            o.extendedProfile = false;
        } else {
            return false;
        }
        o.profileGiven = true;
    } else {
        // An unknown word refuses the whole command line, and so does a stray value left over
        // after an option.
        return false;
    }
    return true;
}

}  // namespace

bool parseCommandLineWithBase(int argc, const char* const* argv, LaunchOptions& options,
                              const std::string& baseFolder) {
    Arguments args(argc, argv);
    while (!args.done()) {
        // Each pass starts on an option name, because applyOption takes exactly the values that
        // belong to it.
        const std::string name = args.take();
        if (!applyOption(name, args, options)) {
            options.refusal = "op\xC3\xA7\xC3\xA3o recusada: " + name;
            return false;
        }
    }
    // Must come after the loop, since the ini and the defaults look at what the command line has
    // set. A refused command line returns before this and gets no defaults.
    options.readLegacyIni(baseFolder);
    // Without a base folder nothing fills the client data (the server
    // address always has its compiled default).
    if (options.clientData.empty()) options.refusal = "falta --client-data";
    // A run needs client data and, unless it is a demo, one of the two server addresses.
    return options.refusal.empty() && (options.demo || !options.cs.empty() || !options.gs.empty());
}

bool parseCommandLine(int argc, const char* const* argv, LaunchOptions& options) {
    return parseCommandLineWithBase(argc, argv, options, plataforma::pastaBase());
}

void LaunchOptions::readLegacyIni(const std::string& base) {
    ClientProfile profile;
    // The extended profile is the default; the ini may change it below, but only when the command
    // line did not choose one.
    if (!profileGiven) extendedProfile = true;
    std::string monsterFile = "Monster-y14.txt";

    if (!base.empty()) {
        // The base folder is joined without a separator here and for "Data" below, so it must
        // already end in one.
        const std::string profilePath = base + "ovira.ini";
        if (loadProfileFile(profilePath, profile)) {
            std::string text;
            // The file is read a second time to keep its raw key map beside the parsed profile. If
            // this read fails, the profile is still used and the map stays as it was.
            if (plataforma::readEntireFile(profilePath, text) == plataforma::ReadResult::Ok) legacyIni = parseIniMap(text);
            if (clientData.empty() && !profile.dados.empty()) clientData = resolveRootList(profile.dados, base);
            if (tables.empty() && !profile.tabelas.empty()) tables = resolveRootList(profile.tabelas, base);
            // The ini's server address is never used; it only causes a warning that shows the
            // address compiled in.
            if (!profile.servidor.empty()) {
                std::fprintf(stderr,
                             "aviso: Servidor= do ovira.ini n\xC3\xA3o vale mais: o endere\xC3\xA7o \xC3\xA9 o "
                             "compilado (%s)\n",
                             compiledServerAddress().c_str());
            }
            if (!profileGiven && !profile.perfil.empty()) extendedProfile = profile.isExtended();
            if (!profile.monstros.empty()) monsterFile = profile.monstros;
            // The given flag tells an empty setting from an absent one. An empty value or
            // "nenhuma", in any case, is kept as written and not resolved as a folder.
            if (!hdDirGiven && profile.texturasHdGiven) {
                hdDirGiven = true;
                const std::string lower = toLower(profile.texturasHd);
                hdDir = (lower.empty() || lower == "nenhuma") ? profile.texturasHd
                                                              : resolveRootList(profile.texturasHd, base);
            }
        }
    }

    // Comes after the ini so that its folder wins; a base of "/opt/jogo/" gives "/opt/jogo/Data".
    if (!base.empty() && clientData.empty()) clientData = base + "Data";

    if (tables.empty()) {
        // The package path is derived from the client data folder, so that has to be final by now.
        const std::string package = perUserPackagePath(clientData);
        // With updating on, the path is taken without checking that the file exists. With updating
        // off nothing would bring it, so it must already be a regular file, or the search for a
        // tables folder takes over.
        if (!package.empty() && !skipUpdate) {
            tables = package;  // the updater may still bring the file
        } else if (!package.empty() && skipUpdate && isRegularFile(package)) {
            tables = package;
        } else {
            tables = findTablesFolder(base, compiledTablesFolder());
        }
    }

    // Needs the final tables value: tables "T" with the default name gives "T/Monster-y14.txt". A
    // path from the command line is left alone.
    if (monsterData.empty() && !monsterFile.empty()) monsterData = tables + "/" + monsterFile;
    // Either address on the command line keeps the compiled one out, and a demo run gets none.
    if (!demo && cs.empty() && gs.empty()) cs = compiledServerAddress();
}

}  // namespace ovira::client
