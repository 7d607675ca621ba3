// A header of the fixture's lower layer, included from its own folder.
#pragma once
