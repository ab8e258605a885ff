package org.serpentforge.game;

import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, which loads libmain.so and calls its SDL_main. The game reads its content
 * (bundles and scenes) from files, so the APK's assets/content/ is unpacked into the app's own folder once
 * per installed version, and the game is told where that folder and its data folder are.
 */
public class SerpentForgeActivity extends SDLActivity {
    private static final String TAG = "SerpentForge";

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_mixer", "main"};
    }

    // Called on SDL's main thread before SDL_main starts, so the unpacking does not hold up the UI.
    @Override
    protected String[] getArguments() {
        File content = new File(getFilesDir(), "content");
        File data = new File(getFilesDir(), "data");
        try {
            unpackContent(content);
        } catch (IOException e) {
            Log.e(TAG, "cannot unpack the content into " + content + ": " + e);
        }
        data.mkdirs();
        return new String[] {"--content-dir", content.getPath(), "--data-dir", data.getPath()};
    }

    private void unpackContent(File target) throws IOException {
        File stamp = new File(target, ".version");
        String version = installedVersion();
        if (stamp.isFile() && version.equals(new String(Files.readAllBytes(stamp.toPath()), StandardCharsets.UTF_8))) {
            return;  // this version's content is already there
        }
        deleteTree(target);
        copyAssets(getAssets(), "content", target);
        try (OutputStream out = new FileOutputStream(stamp)) {
            out.write(version.getBytes(StandardCharsets.UTF_8));
        }
    }

    private String installedVersion() {
        try {
            PackageInfo info = getPackageManager().getPackageInfo(getPackageName(), 0);
            return info.versionName + "/" + info.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            return "unknown";
        }
    }

    private static void copyAssets(AssetManager assets, String path, File target) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {  // a file
            target.getParentFile().mkdirs();
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
                byte[] buffer = new byte[1 << 16];
                for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
            }
            return;
        }
        target.mkdirs();
        for (String child : children) copyAssets(assets, path + "/" + child, new File(target, child));
    }

    private static void deleteTree(File file) {
        File[] children = file.listFiles();
        if (children != null) for (File child : children) deleteTree(child);
        file.delete();
    }
}
