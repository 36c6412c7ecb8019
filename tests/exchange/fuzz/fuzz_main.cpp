// One libFuzzer target: FUZZ_READER names the reader (FuzzReaders::...).
#include "fuzzreaders.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzReaders::setUpProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzReaders::FUZZ_READER(data, size);
}
