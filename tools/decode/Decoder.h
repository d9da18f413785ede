#pragma once
int RunDecoder(int argc, char** argv);
