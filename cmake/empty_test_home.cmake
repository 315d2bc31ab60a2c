# cmake -DHOME=<folder> -P empty_test_home.cmake: the tests' home, empty.
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME}/config)
