// Platform-independent part of the platform layer: path joining.
#include "plataforma.h"

namespace tavro::plataforma {
std::string Junta(std::string_view diretorio, std::string_view nome) {
    std::string caminho;
    caminho.reserve(diretorio.size() + 1 + nome.size());
    caminho.append(diretorio);
    caminho.push_back(SeparadorCaminho());
    caminho.append(nome);
    return caminho;
}

}  // namespace tavro::plataforma
