package org.klondike.bridge;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Runs a test main in a class loader of its own, as an Android app's classes
 * live in the app's loader and not in the system class loader. A native thread
 * attached to the VM sees only the system loader, so the library finds the
 * bridge class there only through the loader it kept when it was loaded.
 *
 * Arguments: the class folders of the app (separated by ':'), the main class,
 * then the main's own arguments.
 */
public final class IsolatedLauncher {
    public static void main(String[] args) throws Exception {
        String[] folders = args[0].split(":");
        URL[] urls = new URL[folders.length];
        for (int i = 0; i < folders.length; ++i) urls[i] = new File(folders[i]).toURI().toURL();
        try (URLClassLoader appLoader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader())) {
            Check.that(!canSystemLoaderSee("org.klondike.bridge.BridgeJNI"), "the system loader must not see BridgeJNI");
            Class<?> mainClass = Class.forName(args[1], true, appLoader);
            Method main = mainClass.getMethod("main", String[].class);
            String[] rest = new String[args.length - 2];
            System.arraycopy(args, 2, rest, 0, rest.length);
            main.invoke(null, (Object) rest);
        }
    }

    private static boolean canSystemLoaderSee(String name) {
        try {
            Class.forName(name, false, ClassLoader.getSystemClassLoader());
            return true;
        } catch (ClassNotFoundException e) {
            return false;
        }
    }
}
