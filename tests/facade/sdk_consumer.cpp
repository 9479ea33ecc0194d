// A small application of the suite on the SDK: registers the folder it is given as a project,
// lays out the project's vault and prints what the facade answered, as one JSON object.

#include <exception>
#include <iostream>

#include "orva_client_sdk/orva_client_sdk.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sdk_consumer PROJECT_FOLDER\n";
        return 2;
    }
    try {
        orva::ORVAClientSDK& sdk = orva::get_sdk();
        orva::Json answer = orva::Json::object();
        answer["project"] = sdk.projects().register_project(argv[1]);
        answer["vault"] = sdk.vault().init_project(argv[1]);
        answer["projects"] = sdk.projects().list_projects();
        answer["authenticated"] = sdk.is_authenticated();
        answer["local_bridge_url"] = sdk.get_local_bridge_url();
        std::cout << orva::json_text::file_text(answer) << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "sdk_consumer: " << error.what() << '\n';
        return 1;
    }
}
