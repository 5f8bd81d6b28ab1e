// Every value the command line can give, for this run only: the launch
// options record, its parser and the usage text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "demo/demo_list.h"

namespace ovira::client {

struct LaunchOptions {
    std::string clientData;
    std::string tables;
    std::string cs;
    std::string gs;
    std::string account;
    std::string password;
    std::string character;
    std::string autoScript;
    std::string shotsDir;
    std::string logFile;
    std::string monsterData;
    std::string fontFile;
    std::string traceFile;
    std::string screenScript;
    std::string registerEmail;
    int serverGroup = -1;
    bool demoConnectServer = false;
    int serverIndex = 0;
    int width = 1024;
    int height = 768;
    int demoMap = 0;
    int demoX = 130;
    int demoY = 134;
    uint32_t demoWeather = 0;
    double duration = 0;
    double shotEvery = 0;
    bool headless = false;
    bool demo = false;
    bool grass = true;
    bool noShadow = false;
    bool manual = false;
    bool pickCharacter = false;
    bool mute = false;
    bool touch = false;
    bool virtualController = false;
    bool drawAlways = false;
    // A headless run builds every frame as it would draw it (the interface
    // following the pointer, the scene, cloth and particles) but puts no
    // pixels in the frames nobody reads; its shots draw their own.
    bool buildAlways = false;
    // Each shot also writes its frame as text (the draw list and the scene
    // record) to NNN-NAME.txt beside the picture.
    bool frameText = false;
    int fps = -1;
    int vsync = -1;
    bool interpolate = true;
    int forceAction = -1;
    int demoMonsters = 6;
    int demoClass = -1;
    int glowQuality = 4;
    int demoHero = -1;
    float facing = 1.0e9f;
    float camPitch = -45.0f;
    float camYaw = 41.0f;
    float camDistance = 1720.0f;
    float camFov = 30.0f;
    bool camGiven = false;
    bool noUi = false;
    int mouseX = -1;
    int mouseY = -1;
    double openCreationAfter = -1.0;
    float simulatedKeyboard = 0.0f;
    double selectAfter = -1.0;
    int demoNpcs = 1;
    int demoMachine = 0;  // "--demo-maquina CLASS": the chaos machine's NPC of that class
    int demoVault = 0;    // "--demo-bau CLASS": the vault keeper NPC of that class
    int demoTrainer = 0;  // "--demo-treinador CLASS": the pet trainer NPC of that class
    // "--demo-classes N": the class limit of the demo's character list (the
    // classes below it can be created); negative keeps the demo's own.
    int demoClassLimit = -1;
    int demoQuest = 0;
    int demoQuestState = 255;
    std::vector<int> demoSkills;
    uint32_t demoExt = 0;
    float camZ = -88.0f;
    bool camZGiven = false;
    std::string configFile;
    std::string macroFile;
    int volume = -1;
    std::vector<DemoListEntry> demoEquipment;
    std::vector<DemoListEntry> demoGround;
    bool extendedProfile = false;
    bool resourcesReport = false;
    bool profileGiven = false;
    double flowShots = 0;
    std::string interfaceStyle;
    std::string brilhoArmas;
    std::string brilhoQualidade;
    std::string brilhoOutros;
    std::string rastroArma;
    std::string brilhoArmaduras;
    std::string brilhoAsas;
    bool sizeGiven = false;
    bool loadShots = false;
    int tripulacaoIntro = -1;
    std::string hdDir;
    bool hdDirGiven = false;
    std::string bloom;
    std::string bloomIntensidade;
    std::string bloomRaio;
    std::string bloomQualidade;
    std::string distorcaoCalor;
    std::string antiserrilhado;
    std::string rayTracing;
    std::string rtSombras;
    std::string rtOclusao;
    std::string rtQualidade;
    std::string rtResolucao;
    std::string rtForca;
    std::string rtRaioAo;
    int rtDump = -1;
    std::string contentUrl;
    std::string updateShotsDir;
    bool skipUpdate = false;
    std::string texturas;
    bool grassGiven = false;
    bool shadowGiven = false;
    bool gl33 = false;
    std::map<std::string, std::string> legacyIni;
    // Why the parse refused the command line (the option it stopped at, or
    // the one missing); empty when it accepted it.
    std::string refusal;

    // Fills what the command line left empty from the profile "ovira.ini" in
    // the program's folder (empty: unknown) and from the compiled-in
    // defaults. Never fails.
    void readLegacyIni(const std::string& baseFolder);
};

// One pass over the arguments; true when the run may go on. The record must
// hold its defaults on entry. Calls readLegacyIni after a pass that refused nothing.
bool parseCommandLine(int argc, const char* const* argv, LaunchOptions& options);

// The same pass with the program's folder given, for callers that know it.
bool parseCommandLineWithBase(int argc, const char* const* argv, LaunchOptions& options, const std::string& baseFolder);

// Written to standard error when the command line is refused.
extern const char* const usageText;

}  // namespace ovira::client
