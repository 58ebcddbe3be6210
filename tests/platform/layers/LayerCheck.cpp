// The program a layer is linked whole into: nothing runs, the link is the check.
int main() { return 0; }
