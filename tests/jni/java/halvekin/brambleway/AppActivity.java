package halvekin.brambleway;

import java.lang.ref.WeakReference;

/**
 * Stands in for the phone's host activity in the JNI tests: it records what
 * the game sends, so that the tests can read it back.
 */
public class AppActivity {
    public static int openUrlCalls = 0;
    public static String lastUrl = null;
    public static int analyticsCalls = 0;
    public static String lastCategory = null;
    public static String lastLabel = null;
    private static WeakReference<String> lastUrlObject = new WeakReference<>(null);

    public static void nativeOpenUrl(String url) {
        openUrlCalls++;
        lastUrl = url;
        lastUrlObject = new WeakReference<>(url);
    }

    public static void nativeAnalytics(String category, String label) {
        analyticsCalls++;
        lastCategory = category;
        lastLabel = label;
        if ("Throw".equals(label)) {
            throw new IllegalStateException("the host failed");
        }
    }

    public static void reset() {
        openUrlCalls = 0;
        lastUrl = null;
        analyticsCalls = 0;
        lastCategory = null;
        lastLabel = null;
        lastUrlObject = new WeakReference<>(null);
    }

    /** Drops our own reference to the last address and answers whether anyone else still holds it. */
    public static boolean lastUrlStillReferenced() {
        lastUrl = null;
        for (int i = 0; i < 10 && lastUrlObject.get() != null; i++) {
            System.gc();
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
        return lastUrlObject.get() != null;
    }
}
