// quenderlock_resources is all data; this file gives the library its one object file.
namespace quenderlock_resources {
int present()
{
    return 1;
}
} // namespace quenderlock_resources
