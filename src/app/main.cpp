#include "AVersionResource.h"

#include <cstdio>

int main() {
    std::printf("Vezodozadiz %s\n",
                qPrintable(VersionResource::queryString(QStringLiteral("FileVersion"))));
    return 0;
}
