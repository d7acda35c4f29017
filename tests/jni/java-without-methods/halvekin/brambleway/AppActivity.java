package halvekin.brambleway;

/**
 * A host activity that lacks the game's two methods: nativeOpenUrl takes the
 * wrong argument and nativeAnalytics does not exist.
 */
public class AppActivity {
    public static int calls = 0;

    public static void nativeOpenUrl(int code) {
        calls++;
    }
}
