// For the library search test: a library planted beside a program. Loading it is all it takes to
// show that the program's folder was searched.
int plantedLibraryMarker() { return 1; }
