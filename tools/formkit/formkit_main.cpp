// formkit DESCRIPTION OUTPUT: writes the container a text description gives.
#include <cstdio>

#include "FormKit.h"
#include "FormKit_Text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: formkit DESCRIPTION OUTPUT\n");
        return 2;
    }
    try {
        CFormBuilder builder;
        FormKit_ReadFile(builder, argv[1]);
        builder.WriteFile(argv[2]);
    } catch (const FormKitError& e) {
        std::fprintf(stderr, "formkit: %s\n", e.what());
        return 1;
    }
    return 0;
}
