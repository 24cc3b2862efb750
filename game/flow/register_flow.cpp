namespace game {

// Registers this subsystem's object types and creation code.
void register_flow() {}

}  // namespace game
