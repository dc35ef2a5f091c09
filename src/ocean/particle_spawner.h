// What a particle needs of the game that owns it: somewhere to put the particles it spawns (a
// fire's smoke). The game implements it, so that the effects know nothing more of the game.
#pragma once

class particle;

class particle_spawner
{
public:
	/// Takes ownership of the particle and simulates it from the next step on.
	virtual void spawn_particle(particle* p) = 0;

protected:
	~particle_spawner() = default;
};
