// The data profile "ovira.ini" beside the executable: where a fresh
// installation finds its data and tables, and a few appearance choices.
#pragma once

#include <string>
#include <string_view>

namespace ovira::client {

struct ClientProfile {
    std::string servidor;
    std::string dados;
    std::string tabelas;
    std::string tamanho;
    std::string brilhoArmas;
    std::string interfaceStyle;
    std::string brilhoQualidade;
    std::string brilhoOutros;
    std::string rastroArma;
    std::string brilhoArmaduras;
    std::string brilhoAsas;
    std::string texturasHd;
    bool texturasHdGiven = false;
    bool tripulacaoIntro = true;
    bool tripulacaoIntroGiven = false;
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
    std::string download;
    bool downloadHd = false;
    std::string perfil;
    std::string monstros;
    std::string qualidade;
    std::string escalaUi;

    // "estendido" or "extended" in any ASCII case.
    bool isExtended() const;
};

// Never fails: malformed lines are skipped and unknown keys ignored.
ClientProfile parseClientProfile(std::string_view text);

// Replaces the record with the parsed file; false, leaving it untouched, when
// the file cannot be opened.
bool loadProfileFile(const std::string& path, ClientProfile& profile);

// The name alone for an empty folder; folder + name when the folder ends in a
// separator; otherwise folder + "/" + name.
std::string joinPath(std::string_view folder, std::string_view name);

// ";"-separated folders, each trimmed, empty ones dropped, relative ones
// joined to the base folder, joined again with ";".
std::string resolveRootList(std::string_view list, std::string_view baseFolder);

// folder/tabelas when it holds the file "actor_models.txt", else the fallback.
std::string findTablesFolder(std::string_view folder, std::string_view fallback);

}  // namespace ovira::client
